// A server that goes away and comes back on the same port, as the reconnect tests need it:
// its clients' connections end, nothing answers while it is down, and after the restart a
// client registers on the same port again.
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "TestSupport.h"

#include <QTcpSocket>
#include <QTest>

using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

class ServerRestartTest : public QObject {
    Q_OBJECT

private slots:
    void restart_data() {
        QTest::addColumn<bool>("crash");
        QTest::newRow("stopped") << false;
        QTest::newRow("crashed") << true;
    }

    void restart() {
        QFETCH(bool, crash);
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        const quint16 port = server.port();

        IrcTestClient before;
        QVERIFY(before.connectTo(port));
        QVERIFY(before.registerAs("before"));
        QVERIFY(before.join("#stay"));
        if (crash) {
            server.crash();
        } else {
            server.stop();
        }
        QVERIFY(waitUntil([&] { return !before.isConnected(); }));

        QTcpSocket refused;
        refused.connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(!refused.waitForConnected(2000));
        QCOMPARE(refused.error(), QAbstractSocket::ConnectionRefusedError);

        QVERIFY2(server.restart(), qPrintable(server.log()));
        QCOMPARE(server.port(), port);
        // The client that was there comes back under its old nickname and channel.
        IrcTestClient after;
        QVERIFY(after.connectTo(port));
        QVERIFY(after.registerAs("before"));
        QVERIFY(after.join("#stay"));
    }
};

QTEST_GUILESS_MAIN(ServerRestartTest)
#include "tst_server_restart.moc"
