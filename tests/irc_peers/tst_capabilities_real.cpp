// Capability negotiation through the real connection against the real servers: ngircd (which
// knows CAP and multi-prefix), inspircd without its CAP module (it answers 421) and with it
// (multi-prefix, server-time, message-tags). Registration ends and the welcome comes in every
// case, no CAP traffic reaches the server window, and with multi-prefix a member's lower rank
// learnt from the names reply survives the loss of the higher one.
#include "InspircdServer.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using testsupport::InspircdServer;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

enum class Server { Ngircd, InspircdWithoutCap, InspircdWithCap };

// One of the real servers, started for one test.
struct RealServer {
    std::unique_ptr<NgircdServer> ngircd;
    std::unique_ptr<InspircdServer> inspircd;

    bool start(Server kind, QString& log) {
        if (kind == Server::Ngircd) {
            ngircd = std::make_unique<NgircdServer>();
            const bool up = ngircd->start();
            log = ngircd->log();
            return up;
        }
        InspircdServer::Options options;
        options.capabilities = kind == Server::InspircdWithCap;
        inspircd = std::make_unique<InspircdServer>(options);
        const bool up = inspircd->start();
        log = inspircd->log();
        return up;
    }
    quint16 port() const { return ngircd ? ngircd->port() : inspircd->port(); }
};

std::vector<std::string> names(const IrcConnection& connection, const std::string& channel) {
    return connection.Chat().Lists().Names(channel, connection.Chat().Support());
}

bool holds(const std::vector<std::string>& list, const std::string& entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

} // namespace

Q_DECLARE_METATYPE(Server)

class TestCapabilitiesReal : public QObject {
    Q_OBJECT
private slots:
    void negotiation_data();
    void negotiation();
};

void TestCapabilitiesReal::negotiation_data() {
    QTest::addColumn<Server>("server");
    QTest::addColumn<bool>("multiPrefix");
    QTest::addColumn<bool>("serverTime");
    QTest::newRow("ngircd") << Server::Ngircd << true << false;
    QTest::newRow("inspircd without CAP") << Server::InspircdWithoutCap << false << false;
    QTest::newRow("inspircd with CAP") << Server::InspircdWithCap << true << true;
}

void TestCapabilitiesReal::negotiation() {
    QFETCH(Server, server);
    QFETCH(bool, multiPrefix);
    QFETCH(bool, serverTime);
    RealServer real;
    QString log;
    QVERIFY2(real.start(server, log), qPrintable(log));

    // Someone with voice and op in the channel before the program joins it.
    IrcTestClient peer;
    QVERIFY(peer.connectTo(real.port()));
    QVERIFY(peer.registerAs("capspeer"));
    QVERIFY(peer.join("#caps"));
    IrcTestClient third;
    QVERIFY(third.connectTo(real.port()));
    QVERIFY(third.registerAs("capsthird"));
    QVERIFY(third.join("#caps"));
    QVERIFY(peer.waitForText(" JOIN :#caps"));
    peer.sendLine("MODE #caps +ov capsthird capsthird");
    QVERIFY(third.waitForText(" MODE #caps +ov "));

    IrcConnection connection;
    QString serverWindow;
    QObject::connect(&connection, &IrcConnection::ServerText, &connection,
                     [&](const QString& text) { serverWindow += text; });
    QObject::connect(&connection, &IrcConnection::Notice, &connection,
                     [&](const QString& text) { serverWindow += text + u'\n'; });
    QSignalSpy welcomed(&connection, &IrcConnection::Welcomed);
    IrcConnectionSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = real.port();
    settings.nick = QStringLiteral("ornexcaps");
    settings.fullName = QStringLiteral("ORNEX capabilities");
    settings.answerQuestions = false;
    connection.Open(settings);
    QVERIFY(waitUntil([&] { return welcomed.count() == 1; }));
    QCOMPARE(IrcTestAccess::hasCapability(connection, "multi-prefix"), multiPrefix);
    QCOMPARE(IrcTestAccess::hasCapability(connection, "server-time"), serverTime);
    QVERIFY2(!serverWindow.contains(QStringLiteral("CAP")) &&
                 !serverWindow.contains(QStringLiteral("421")) &&
                 !serverWindow.contains(QStringLiteral("@time")),
             qPrintable(serverWindow));

    // The names reply on the join gives every rank with multi-prefix, the highest without.
    connection.Send("JOIN #caps\r\n");
    QVERIFY(waitUntil([&] { return holds(names(connection, "#caps"), "@capsthird"); }));
    QVERIFY(peer.waitForText(":ornexcaps!"));
    peer.sendLine("MODE #caps -o capsthird");
    QVERIFY(waitUntil([&] { return !holds(names(connection, "#caps"), "@capsthird"); }));
    QVERIFY(holds(names(connection, "#caps"), multiPrefix ? "+capsthird" : "capsthird"));

    // A line from a member: shown without its tags; said at the server's time when it has one.
    std::optional<QDateTime> said;
    QString shown;
    QObject::connect(&connection, &IrcConnection::Shown, &connection,
                     [&](int, const QString&, const QString& text) {
                         if (text.contains(QStringLiteral("hello caps"))) {
                             shown = text;
                             said = connection.LineTime();
                         }
                     });
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-5);
    peer.sendLine("PRIVMSG #caps :hello caps");
    QVERIFY(waitUntil([&] { return said.has_value(); }));
    QVERIFY2(!shown.contains(QStringLiteral("@")), qPrintable(shown));
    QVERIFY(said->isValid() && *said >= before);
}

QTEST_GUILESS_MAIN(TestCapabilitiesReal)
#include "tst_capabilities_real.moc"
