// The chat logs against a real ngircd with another user played by a scripted client: what a
// channel window shows is in the day's file under the user's data folder, with time stamps;
// "#Case" and "#case" share one file; turning logging off stops the writing; a file that
// cannot be written (a full disk) stops logging with one notice, and the program goes on.
#include "AttentionTesting.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ChannelTesting.h"
#include "ChatLog.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "Strings.h"
#include "TestSupport.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace channeltest;
using attentiontest::hasMember;
using attentiontest::settingsItem;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

class TestChatLogNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void linesAreLoggedWithTimeStamps();
    void channelCasesShareOneFile();
    void loggingTurnedOffWritesNothing();
    void fullDiskStopsLoggingWithOneNotice();

private:
    // The folder of channel's day files (as the server folds it: lower case here), and the
    // file of the day date.
    QString logFolder(const QString& foldedChannel) const;
    QString logFile(const QString& foldedChannel, const QDate& date = QDate::currentDate()) const;
    // Every day's file of channel in date order: a test that runs over midnight writes two.
    QString logText(const QString& foldedChannel) const;
    CIRCRView* joinAndWaitForBob(const QString& channel, const std::string& bobChannel);

    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
};

QString TestChatLogNgircd::logFolder(const QString& foldedChannel) const {
    return ChatLog::Folder() + u'/' + connection()->NetworkName().toLower() + u'/' + foldedChannel;
}

QString TestChatLogNgircd::logFile(const QString& foldedChannel, const QDate& date) const {
    return logFolder(foldedChannel) + u'/' + date.toString(QStringLiteral("yyyy-MM-dd")) +
           QStringLiteral(".log");
}

QString TestChatLogNgircd::logText(const QString& foldedChannel) const {
    const QDir folder(logFolder(foldedChannel));
    QByteArray text;
    for (const QString& name :
         folder.entryList({QStringLiteral("*.log")}, QDir::Files, QDir::Name)) {
        QFile file(folder.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            text += file.readAll();
    }
    return QString::fromUtf8(text);
}

CIRCRView* TestChatLogNgircd::joinAndWaitForBob(const QString& channel,
                                                const std::string& bobChannel) {
    type(serverView()->m_wndInput, QStringLiteral("/join ") + channel);
    CIRCRView* window = newestChannelWindow();
    if (!window || !waitUntil([&] { return hasMember(window, QStringLiteral("logger")); })) {
        qWarning() << "no own join" << (window ? members(window) : QStringList());
        return nullptr;
    }
    if (!m_bob->join(bobChannel))
        return nullptr;
    return waitUntil([&] { return hasMember(window, QStringLiteral("bob")); }) ? window : nullptr;
}

void TestChatLogNgircd::initTestCase() {
    // The program's data folder is the test's own.
    QVERIFY(ChatLog::Folder().startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
    QVERIFY(settingsItem(ID_SETTINGS_LOGS)->isChecked()); // on unless turned off
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("logger"), false, &why),
             qPrintable(why));
    QVERIFY(
        waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
}

void TestChatLogNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestChatLogNgircd::linesAreLoggedWithTimeStamps() {
    CIRCRView* window = joinAndWaitForBob(QStringLiteral("#logged"), "#logged");
    QVERIFY(window);
    m_bob->sendLine("PRIVMSG #logged :first \x02words\x02 \xE4\xBD\xA0\xE5\xA5\xBD");
    m_bob->sendLine("PRIVMSG #logged :second words");
    QVERIFY(waitUntil([&] { return logText("#logged").contains("second words"); }));
    const QStringList lines = logText("#logged").split(u'\n', Qt::SkipEmptyParts);
    const QRegularExpression stamped(
        QStringLiteral("^\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\] ."));
    for (const QString& line : lines)
        QVERIFY2(stamped.match(line).hasMatch(), qPrintable(line));
    // One line per line shown, in order, formatting codes gone, UTF-8 kept.
    const QString first = lines.filter(QStringLiteral("first")).value(0);
    QVERIFY2(first.endsWith(QStringLiteral("<bob>>> first words 你好")), qPrintable(first));
    QCOMPARE(lines.filter(QStringLiteral("words")).size(), 2);
    QVERIFY(lines.indexOf(first) < lines.indexOf(lines.filter(QStringLiteral("second")).value(0)));
    // The join the window showed is logged too.
    QVERIFY(!lines.filter(QStringLiteral("bob")).filter(QStringLiteral("#logged")).isEmpty());
}

void TestChatLogNgircd::channelCasesShareOneFile() {
    CIRCRView* upper = joinAndWaitForBob(QStringLiteral("#MixCase"), "#MixCase");
    QVERIFY(upper);
    m_bob->sendLine("PRIVMSG #mixcase :said while upper");
    QVERIFY(waitUntil([&] { return logText("#mixcase").contains("said while upper"); }));
    // The window goes, and the channel is joined again in the other case.
    upper->parentWidget()->close();
    QVERIFY(waitUntil([] { return channelWindowCount() == 1; }));
    type(serverView()->m_wndInput, QStringLiteral("/join #mixcase"));
    CIRCRView* lower = newestChannelWindow();
    QVERIFY(lower && lower != upper);
    QVERIFY(waitUntil([&] { return hasMember(lower, QStringLiteral("bob")); }));
    m_bob->sendLine("PRIVMSG #MIXCASE :said while lower");
    QVERIFY(waitUntil([&] { return logText("#mixcase").contains("said while lower"); }));
    QVERIFY(logText("#mixcase").contains("said while upper"));
    const QDir network(QFileInfo(logFolder("#mixcase")).path());
    QCOMPARE(network.entryList({QStringLiteral("#mixcase"), QStringLiteral("#MixCase")}, QDir::Dirs,
                               QDir::Name),
             QStringList{QStringLiteral("#mixcase")});
}

void TestChatLogNgircd::loggingTurnedOffWritesNothing() {
    CIRCRView* window = joinAndWaitForBob(QStringLiteral("#quiet"), "#quiet");
    QVERIFY(window);
    QAction* logs = settingsItem(ID_SETTINGS_LOGS);
    logs->trigger();
    QVERIFY(!logs->isChecked());
    m_bob->sendLine("PRIVMSG #quiet :not for the log");
    QVERIFY(waitUntil([&] { return paneText(window).contains("not for the log"); }));
    logs->trigger();
    QVERIFY(logs->isChecked());
    m_bob->sendLine("PRIVMSG #quiet :back in the log");
    QVERIFY(waitUntil([&] { return logText("#quiet").contains("back in the log"); }));
    QVERIFY(!logText("#quiet").contains("not for the log"));
}

void TestChatLogNgircd::fullDiskStopsLoggingWithOneNotice() {
    // The day's file of #full (and the next day's, should the test run over midnight) is the
    // system's always-full device: every write to it fails as on a full disk.
    const QString file = logFile("#full");
    QVERIFY(QDir().mkpath(logFolder("#full")));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), file));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"),
                        logFile("#full", QDate::currentDate().addDays(1))));
    const QString failed = LoadResString(IDS_LOG_FAILED).section(u'%', 0, 0);
    QVERIFY(!serverPaneText().contains(failed));

    CIRCRView* window = joinAndWaitForBob(QStringLiteral("#full"), "#full");
    QVERIFY(window);
    m_bob->sendLine("PRIVMSG #full :this cannot be written");
    QVERIFY(waitUntil([&] { return serverPaneText().contains(failed); }));
    // Logging has stopped: more lines, in this window and another, bring no second notice,
    // and the windows go on showing them.
    CIRCRView* other = joinAndWaitForBob(QStringLiteral("#other"), "#other");
    QVERIFY(other);
    for (int i = 0; i < 5; ++i) {
        m_bob->sendLine("PRIVMSG #full :more " + std::to_string(i));
        m_bob->sendLine("PRIVMSG #other :more " + std::to_string(i));
    }
    QVERIFY(waitUntil([&] { return paneText(other).contains("more 4"); }));
    QVERIFY(waitUntil([&] { return paneText(window).contains("more 4"); }));
    QCOMPARE(serverPaneText().count(failed), 1);
    QVERIFY(serverPaneText().contains(QFileInfo(file).path()));
    QVERIFY(QDir(logFolder("#other")).entryList({QStringLiteral("*.log")}, QDir::Files).isEmpty());
    QVERIFY(connection()->IsConnected());
}

ORNEX_GUI_TEST_MAIN(TestChatLogNgircd)
#include "tst_chat_log_ngircd.moc"
