// The remembered networks as the user's settings file holds them: what a damaged or hand-made
// file reads as (defaults, never a crash), and what remembering, joining and leaving write.
#include "GuiTestMain.h"
#include "IrcDialogSettings.h"
#include "NetworkStore.h"
#include "core/Limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTest>

namespace {

// One network in a line, every field named.
QString describe(const IrcConnectionSettings& n) {
    // The first three calls fill %1 to %3, the call with six texts fills %4 to %9, and the last
    // two fill %10 and %11. A new field needs its place in this order. Channels are joined by a
    // bar because an entry may hold a blank before its key, as in #b k. Passwords are left out.
    return QStringLiteral("%1:%2 tls=%3 nick=%4 alt=%5 name=%6 mail=%7 enc=%8 account=%9 "
                          "bot=%10 channels=%11")
        .arg(n.server)
        .arg(n.port)
        .arg(n.useSsl)
        .arg(n.nick, n.alternateNicks.join(u','), n.fullName, n.email,
             n.encoding == irc::TextEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                   : QStringLiteral("GBK"),
             n.account)
        .arg(n.answerQuestions)
        .arg(n.channels.join(u'|'));
}

// The order of the store is kept, so a comparison with this list also checks which network comes
// first.
QStringList describeAll() {
    QStringList all;
    for (const IrcConnectionSettings& network : NetworkStore::Networks())
        all << describe(network);
    return all;
}

// The settings file as a hand or a fault left it.
void writeSettingsFile(const QByteArray& text) {
    // The path is asked of QSettings, so the file written is the one the store reads. Its folder
    // may not exist before anything has been saved.
    const QString path = QSettings().fileName();
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    // Truncating replaces the whole file, so nothing from an earlier row remains. The file is
    // closed on return, which flushes it before the store reads.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A file that cannot be opened reads as no bytes.
QByteArray settingsFileBytes() {
    QFile file(QSettings().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// This is the part of a described line between the port and the channels, for a network whose
// fields all fall back to their defaults.
const QString kDefaults = QStringLiteral(
    "tls=0 nick=ornex alt= name=ORNEX User mail=ornex@localhost enc=GBK account= bot=1");

} // namespace

// QtTest calls init() before each test function and before each data row, so every case starts
// with empty settings.
class TestNetworkStore : public QObject {
    Q_OBJECT
private slots:
    void init() { QSettings().clear(); }
    void readsWhatTheFileHolds_data();
    void readsWhatTheFileHolds();
    void hugeCountsAreBounded();
    void rememberJoinAndLeave();
    void passwordsNeverWritten();
};

// The rows are written as QSettings stores arrays: entries numbered from 1, with their count under
// size beside them. Channels are a second array inside a network's entry. Each row lists the
// described networks expected, in order.
void TestNetworkStore::readsWhatTheFileHolds_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("networks");
    // The settings file is written here too, with nothing in it.
    QTest::newRow("no file") << QByteArray() << QStringList{};
    QTest::newRow("every field") << QByteArray("[networks]\n1\\server=irc.example.org\n"
                                               "1\\port=6697\n1\\tls=true\n1\\nick=me\n"
                                               "1\\alternateNicks=me_ me__\n1\\fullName=My Name\n"
                                               "1\\email=me@example.org\n1\\encoding=UTF-8\n"
                                               "1\\account=acct\n1\\answerQuestions=false\n"
                                               "1\\channels\\1\\name=#a\n"
                                               "1\\channels\\2\\name=#b\n"
                                               "1\\channels\\2\\key=k\n1\\channels\\size=2\n"
                                               "size=1\n")
                                 << QStringList{QStringLiteral(
                                        "irc.example.org:6697 tls=1 nick=me alt=me_,me__ "
                                        "name=My Name mail=me@example.org enc=UTF-8 "
                                        "account=acct bot=0 channels=#a|#b k")};
    QTest::newRow("only a server")
        << QByteArray("[networks]\n1\\server=host\nsize=1\n")
        << QStringList{QStringLiteral("host:6667 ") + kDefaults + QStringLiteral(" channels=")};
    // Each bad value falls back by itself and the network stays, because its server is good: 66a7
    // becomes 6667, the empty nick ornex, and the unknown encoding GBK.
    QTest::newRow("bad values read as defaults")
        << QByteArray("[networks]\n1\\server=host\n1\\port=66a7\n1\\tls=maybe\n1\\nick=\n"
                      "1\\encoding=KOI8-R\n1\\answerQuestions=perhaps\nsize=1\n")
        << QStringList{QStringLiteral("host:6667 ") + kDefaults + QStringLiteral(" channels=")};
    // A port ends at 65535, so both 70000 and -1 read as 6667.
    QTest::newRow("port out of range")
        << QByteArray("[networks]\n1\\server=host\n1\\port=70000\n2\\server=other\n"
                      "2\\port=-1\nsize=2\n")
        << QStringList{QStringLiteral("host:6667 ") + kDefaults + QStringLiteral(" channels="),
                       QStringLiteral("other:6667 ") + kDefaults + QStringLiteral(" channels=")};
    // Entries 1 and 2 are dropped and entry 3 still comes through, so a bad entry must not end the
    // reading.
    QTest::newRow("no server, or one with a blank: skipped")
        << QByteArray("[networks]\n1\\port=6667\n2\\server=two words\n3\\server=kept\n"
                      "size=3\n")
        << QStringList{QStringLiteral("kept:6667 ") + kDefaults + QStringLiteral(" channels=")};
    // Host and host differ only in case and both get port 6667, so they count as one network. The
    // first entry's spelling and nick are kept.
    QTest::newRow("the same network twice: the first counts")
        << QByteArray("[networks]\n1\\server=Host\n1\\nick=first\n2\\server=host\n"
                      "2\\nick=second\nsize=2\n")
        << QStringList{QStringLiteral("Host:6667 tls=0 nick=first alt= name=ORNEX User "
                                      "mail=ornex@localhost enc=GBK account= bot=1 channels=")};
    // Of the five entries, nick lacks the channel sign, #two words has a blank, #OK repeats #ok in
    // another case, and the last is empty. The third stays but loses its key, which has a blank in
    // it.
    QTest::newRow("channels that could not be joined are left out")
        << QByteArray("[networks]\n1\\server=host\n1\\channels\\1\\name=nick\n"
                      "1\\channels\\2\\name=#two words\n1\\channels\\3\\name=#ok\n"
                      "1\\channels\\3\\key=a key\n1\\channels\\4\\name=#OK\n"
                      "1\\channels\\5\\name=\n1\\channels\\size=5\nsize=1\n")
        << QStringList{QStringLiteral("host:6667 ") + kDefaults + QStringLiteral(" channels=#ok")};
    // A negative size gives no networks, even though entry 1 has a server.
    QTest::newRow("sizes that are no number")
        << QByteArray("[networks]\n1\\server=host\n1\\channels\\1\\name=#a\n"
                      "1\\channels\\size=lots\nsize=-3\n")
        << QStringList{};
    // The length is passed because the data starts with a zero byte, where a plain C string would
    // end.
    QTest::newRow("not a settings file at all")
        << QByteArray("\x00\xff\xfe garbage [[[ \n=\n\\\\\n", 20) << QStringList{};
}

void TestNetworkStore::readsWhatTheFileHolds() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, networks);
    writeSettingsFile(file);
    QCOMPARE(describeAll(), networks);
}

// The file claims 2147483647 networks with 1000000000 channels each, but holds 40 with 120.
// Reading must stop at the limits instead of following the counts. The comparisons need limits no
// higher than 40 and 120, so raising them further means writing more entries here.
void TestNetworkStore::hugeCountsAreBounded() {
    QByteArray file("[networks]\n");
    for (int i = 1; i <= 40; ++i) {
        // Each host is different, since repeated networks would be dropped and the limit never
        // reached.
        file += QByteArray::number(i) + "\\server=host" + QByteArray::number(i) + "\n";
        for (int c = 1; c <= 120; ++c)
            file += QByteArray::number(i) + "\\channels\\" + QByteArray::number(c) + "\\name=#c" +
                    QByteArray::number(c) + "\n";
        file += QByteArray::number(i) + "\\channels\\size=1000000000\n";
    }
    file += "size=2147483647\n";
    writeSettingsFile(file);
    const std::vector<IrcConnectionSettings> networks = NetworkStore::Networks();
    QCOMPARE(networks.size(), ornex::limits::kRememberedNetworks);
    QCOMPARE(static_cast<std::size_t>(networks.front().channels.size()),
             ornex::limits::kRememberedChannels);
}

// The steps build on one store, so their order matters: what is remembered, joined or left in one
// step is what the next one expects.
void TestNetworkStore::rememberJoinAndLeave() {
    IrcConnectionSettings first;
    first.server = QStringLiteral("one.example");
    first.port = 6667;
    first.nick = QStringLiteral("me");
    IrcConnectionSettings second = first;
    second.server = QStringLiteral("two.example");

    // Channels of a network that was never welcomed are not kept.
    NetworkStore::AddChannel(first.server, first.port, QStringLiteral("#early"));
    QVERIFY(NetworkStore::Networks().empty());

    NetworkStore::Remember(first);
    NetworkStore::AddChannel(first.server, first.port, QStringLiteral("#a"));
    NetworkStore::AddChannel(first.server, first.port, QStringLiteral("#locked"),
                             QStringLiteral("key"));
    // Channel names are compared without regard to case, so this adds nothing and the spelling #a
    // stays.
    NetworkStore::AddChannel(first.server, first.port, QStringLiteral("#A")); // known already
    NetworkStore::AddChannel(first.server, first.port, QStringLiteral("not a channel"));
    NetworkStore::Remember(second);
    QCOMPARE(NetworkStore::Networks().front().server, second.server);
    // Welcomed again: first again, its channels kept, its fields as now.
    first.nick = QStringLiteral("renamed");
    // The argument lists no channels, yet the stored ones survive: the fields come from the
    // argument, the channels from the entry already there.
    NetworkStore::Remember(first);
    const std::vector<IrcConnectionSettings> networks = NetworkStore::Networks();
    QCOMPARE(networks.size(), std::size_t(2));
    QCOMPARE(networks[0].nick, QStringLiteral("renamed"));
    QCOMPARE(networks[0].channels,
             (QStringList{QStringLiteral("#a"), QStringLiteral("#locked key")}));
    // A network is found by server and port together. The case of the server does not matter, but
    // 6668 is another network.
    QCOMPARE(NetworkStore::Channels(QStringLiteral("ONE.example"), 6667), networks[0].channels);
    QVERIFY(NetworkStore::Channels(first.server, 6668).isEmpty());

    // A channel left is forgotten, on that network only.
    NetworkStore::AddChannel(second.server, second.port, QStringLiteral("#a"));
    // Leaving ignores case as well: #A removes #a here, while the other network's #a stays.
    NetworkStore::ForgetChannel(first.server, first.port, QStringLiteral("#A"));
    QCOMPARE(NetworkStore::Channels(first.server, first.port),
             QStringList{QStringLiteral("#locked key")});
    QCOMPARE(NetworkStore::Channels(second.server, second.port), QStringList{QStringLiteral("#a")});

    // The oldest network goes once there are more than the bound.
    for (std::size_t i = 0; i < ornex::limits::kRememberedNetworks; ++i) {
        IrcConnectionSettings other = first;
        other.server = QStringLiteral("host%1.example").arg(i);
        NetworkStore::Remember(other);
    }
    const std::vector<IrcConnectionSettings> kept = NetworkStore::Networks();
    QCOMPARE(kept.size(), ornex::limits::kRememberedNetworks);
    QCOMPARE(kept.front().server,
             QStringLiteral("host%1.example").arg(ornex::limits::kRememberedNetworks - 1));
    // The channels went with their network, so asking for them gives an empty list.
    QVERIFY(NetworkStore::Channels(first.server, first.port).isEmpty());
}

// Both passwords contain PasswordText, so one search of the file covers the two.
void TestNetworkStore::passwordsNeverWritten() {
    IrcConnectionSettings network;
    network.server = QStringLiteral("secret.example");
    network.port = 6697;
    network.nick = QStringLiteral("me");
    network.serverPassword = QStringLiteral("serverPasswordText");
    network.account = QStringLiteral("acct");
    network.accountPassword = QStringLiteral("accountPasswordText");
    NetworkStore::Remember(network);
    const QByteArray bytes = settingsFileBytes();
    // The server and the account must be found first: without them, an empty file would pass the
    // password check as well.
    QVERIFY(bytes.contains("secret.example"));
    QVERIFY(bytes.contains("acct"));
    QVERIFY(!bytes.contains("PasswordText"));
    QVERIFY(NetworkStore::Networks().front().serverPassword.isEmpty());
}

ORNEX_GUI_TEST_MAIN(TestNetworkStore)
#include "tst_network_store.moc"
