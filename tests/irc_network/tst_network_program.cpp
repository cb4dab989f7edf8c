// The program's connection on real networks, driven through its windows: TLS against
// ngircd's SSL port (a trusted certificate, an untrusted one, one for another host, a server
// that closes during the handshake), a nickname already taken, CTCP requests, a server that
// crashes and comes back on the same port, and a ban.
#include "CIRCRView.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "InspircdServer.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "MessageBoxes.h"
#include "NetworkTesting.h"
#include "NgircdServer.h"
#include "QuestionWorkers.h"
#include "RecordingProxy.h"
#include "TestCertificates.h"
#include "core/Limits.h"

#include "CMDIClient.h"

#include <QMdiArea>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>

using namespace testsupport;

namespace {

// Also steers tlsConnections: a row whose expected text equals this prefix must show a reason
// after it, and the text is cut at this prefix to find that reason. It has to match the pane to
// the character, full-width colon included.
const QString kTlsRefused = QStringLiteral("SSL证书无效：");
const QString kFailure = QStringLiteral("连接到服务器失败.请确认服务器地址及端口是否正确，并重连!");

// Accepts TLS clients and hangs up as soon as their handshake starts.
class ClosingServer : public QTcpServer {
public:
    // One newConnection signal may stand for several waiting clients, so the loop takes them until
    // nextPendingConnection returns null.
    ClosingServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                // Waiting for the client's first bytes means TCP is already up when the socket
                // closes, so the client fails in its handshake and not in connecting. With the
                // socket as context object, the handler goes away with it.
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    // Emptied before closing, since closing a TCP socket with unread data can send
                    // a reset instead of an orderly end.
                    socket->readAll();
                    socket->close();
                    // Deleted later because this runs inside the socket's own signal; a direct
                    // delete would destroy the sender during its emission.
                    socket->deleteLater();
                });
            }
        });
    }
};

// Refuses every nickname the client asks for with 433, and never welcomes it.
class NickRefusingServer : public QTcpServer {
public:
    NickRefusingServer() {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    // One readyRead can bring several lines or half of one. Whole lines are taken
                    // here, and a partial one stays buffered until the next signal.
                    while (socket->canReadLine()) {
                        const QByteArray line = socket->readLine().trimmed();
                        m_lines << line;
                        // For "NICK :nick_" the rest after five characters is ":nick_"; without
                        // its colon the answer reads ":irc.refusing.test 433 * nick_ :Nickname
                        // already in use". The "*" stands where a registered client's nickname
                        // would be.
                        if (line.startsWith("NICK "))
                            socket->write(":irc.refusing.test 433 * " +
                                          line.mid(5).replace(':', "") +
                                          " :Nickname already in use\r\n");
                    }
                });
            }
        });
    }
    // Each line received, in order and without its CR LF, whatever its command.
    // everyNicknameRefused picks the NICK lines out of it.
    QList<QByteArray> m_lines;
};

} // namespace

// Qt Test runs initTestCase once, then the tests in the order declared, with cleanup after each
// test and each data row. The servers started in initTestCase are shared, so tests on the same one
// use different nicknames; a test that crashes, bans or kills starts its own server.
class TestNetworkProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void tlsConnections_data();
    void tlsConnections();
    void takenNicknameIsRetried();
    void reconnectKeepsTheSettledNickname();
    void ctcpRequestsAreAnswered();
    void crashedServerIsRejoined();
    void quitCommandEndsRetries();
    void banEndsRetries();
    void killEndsRetries();
    void everyNicknameRefused();
    void silentTlsServerIsGivenUp();
    void serviceBoxOnceAtATime();

private:
    // Declared before the servers, so it is destroyed after them: the options of the TLS servers
    // name certificate and key files taken from it.
    TestCertificates m_certificates;
    // Keyed by the "server" column of tlsConnections_data. "closing" has no entry here, and at()
    // throws for an unknown key, so a new row needs a server under its name.
    std::map<QString, std::unique_ptr<NgircdServer>> m_tlsServers;
    std::unique_ptr<NgircdServer> m_server;
};

void TestNetworkProgram::initTestCase() {
    QVERIFY2(m_certificates.create(), qPrintable(m_certificates.error()));
    // The windows under test run in this same process, so trust set here is what their certificate
    // check sees. It has to be in place before the first TLS connection.
    QVERIFY(m_certificates.trustInThisProcess());
    const std::map<QString, TestCertificates::Pair> pairs{
        {QStringLiteral("trusted"), m_certificates.trusted()},
        {QStringLiteral("untrusted"), m_certificates.untrusted()},
        {QStringLiteral("other"), m_certificates.otherHost()}};
    for (const auto& [name, pair] : pairs) {
        NgircdServer::Options options;
        options.sslCertFile = pair.certFile;
        options.sslKeyFile = pair.keyFile;
        auto server = std::make_unique<NgircdServer>(options);
        // A failed check in initTestCase makes Qt Test skip the tests, so none runs against a
        // server that did not start. The log is the message, to show why.
        QVERIFY2(server->start(), qPrintable(server->log()));
        m_tlsServers[name] = std::move(server);
    }
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
}

// Runs after a failed test too, so a test that returned early still leaves no window to the next
// one. A QVERIFY failing inside closeServerWindow returns from that helper only; the steps below
// still run.
void TestNetworkProgram::cleanup() {
    closeServerWindow();
    frame()->MDIClient()->closeAllSubWindows();
    // The list is waited for because a closed subwindow may be deleted only once the event loop
    // runs again.
    QVERIFY(waitUntil([] { return frame()->MDIClient()->subWindowList().isEmpty(); }));
    QVERIFY(!frame()->Irc()->IsConnected());
    // The next test opens its window through this command, so it must be available again here.
    QVERIFY(ircCommandEnabled());
}

void TestNetworkProgram::tlsConnections_data() {
    QTest::addColumn<QString>("server"); // a TLS server of initTestCase, or "closing"
    QTest::addColumn<bool>("accepted");
    // Left empty in the accepted row, which returns before the column is used.
    QTest::addColumn<QString>("said"); // what the server window says when refused
    QTest::newRow("trusted certificate") << "trusted" << true << QString();
    QTest::newRow("untrusted CA") << "untrusted" << false << kTlsRefused;
    QTest::newRow("another host's certificate") << "other" << false << kTlsRefused;
    // No certificate is judged in this row, so the text differs from kTlsRefused and the check for
    // a certificate reason is skipped.
    QTest::newRow("closed during the handshake")
        << "closing" << false << QStringLiteral("SSL连接失败：");
}

void TestNetworkProgram::tlsConnections() {
    QFETCH(QString, server);
    QFETCH(bool, accepted);
    QFETCH(QString, said);
    ClosingServer closing;
    quint16 port = 0;
    if (server == QStringLiteral("closing")) {
        QVERIFY(closing.listen(QHostAddress::LocalHost));
        port = closing.serverPort();
    } else {
        port = m_tlsServers.at(server)->sslPort();
    }
    // Kept so that the wait further down can tell a new dialog from this one. As a QPointer it
    // turns null if the dialog is deleted, instead of dangling.
    QPointer<CConnectDlg> first = openAndConfirm(port, QStringLiteral("ornextls"), true);
    QVERIFY(first);
    if (accepted) {
        QVERIFY(waitForWelcome());
        // A welcome alone would also come over a plain connection; the socket itself is asked
        // whether TLS is in use.
        QVERIFY(IrcTestAccess::socket(*IrcTestAccess::connection(*serverView()))->isEncrypted());
        QVERIFY(!paneText().contains(kTlsRefused));
        return;
    }
    // Refused with the reason, and the dialog back, usable, with what was typed.
    QPointer<CConnectDlg> second = waitForDialog(first);
    QVERIFY(second);
    QVERIFY2(paneText().contains(said), qPrintable(paneText()));
    QVERIFY(paneText().contains(kFailure));
    if (said == kTlsRefused) {
        // Takes what follows the prefix up to the end of its line: from "SSL证书无效：X\nY" it gets
        // "X". The prefix with nothing after it fails the test.
        const QString reason = paneText().section(kTlsRefused, 1).section(u'\n', 0, 0);
        QVERIFY2(!reason.trimmed().isEmpty(), qPrintable(paneText()));
    }
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(second->SslCheck()->isChecked());
    QCOMPARE(second->PortEdit()->text(), QString::number(port));
    // The same dialog connects to the trusted server.
    confirm(second, m_tlsServers.at(QStringLiteral("trusted"))->sslPort(),
            QStringLiteral("ornextls2"), true);
    // The pane still holds the refused attempt's text, but that attempt never reached a message of
    // the day, so the welcome found here belongs to the second connection.
    QVERIFY(waitForWelcome());
}

void TestNetworkProgram::takenNicknameIsRetried() {
    IrcTestClient holder;
    QVERIFY(holder.connectTo(m_server->port()));
    QVERIFY(holder.registerAs("taken"));
    IrcTestClient holder2;
    QVERIFY(holder2.connectTo(m_server->port()));
    QVERIFY(holder2.registerAs("taken_"));

    QVERIFY(openAndConfirm(m_server->port(), QStringLiteral("taken")));
    QVERIFY(waitForWelcome());
    // Each retry said, then the nickname in use is the one the bot answers to.
    QVERIFY(paneText().contains(QStringLiteral("昵称 taken 已被占用，改用 taken_")));
    // With both "taken" and "taken_" held, two steps are needed: first the underscore, then the
    // digit 1 put on the original name, not on "taken_".
    QVERIFY(paneText().contains(QStringLiteral("昵称 taken_ 已被占用，改用 taken1")));
    QCOMPARE(IrcTestAccess::connection(*serverView())->Nick(), QStringLiteral("taken1"));
    // The settings keep the nickname as typed, while Nick() follows the one in use.
    QCOMPARE(IrcTestAccess::connection(*serverView())->Settings().nick, QStringLiteral("taken"));

    // An own NICK change moves the nickname in use along.
    IrcTestAccess::connection(*frame()->Irc())->Send("NICK renamed\r\n");
    // Waited for, as the change is not expected to show the moment the line is sent.
    QVERIFY(waitUntil([] {
        return IrcTestAccess::connection(*serverView())->Nick() == QLatin1String("renamed");
    }));
}

void TestNetworkProgram::reconnectKeepsTheSettledNickname() {
    // "settle" stays taken; "settle_" only while the program first connects, so it settles on
    // "settle1". When the network fails, the reconnect finds "settle_" free but keeps the
    // name the others know.
    IrcTestClient holder;
    QVERIFY(holder.connectTo(m_server->port()));
    QVERIFY(holder.registerAs("settle"));
    IrcTestClient early;
    QVERIFY(early.connectTo(m_server->port()));
    QVERIFY(early.registerAs("settle_"));
    // Standing between the program and ngircd, it lets the program's link be cut while the server
    // and the holder's connection stay up.
    RecordingProxy network(m_server->port());
    QVERIFY(network.isListening());

    QVERIFY(openAndConfirm(network.port(), QStringLiteral("settle")));
    QVERIFY(waitForWelcome());
    IrcConnection* connection = IrcTestAccess::connection(*serverView());
    QCOMPARE(connection->Nick(), QStringLiteral("settle1"));
    early.sendLine("QUIT :gone");
    // The cut comes only after this client has gone, so that "settle_" is free by the time the
    // program reconnects.
    QVERIFY(waitUntil([&] { return !early.isConnected(); }));

    network.cutRelays();
    QVERIFY2(waitUntil([] { return paneText().contains(QStringLiteral("已重新连接")); }, 30000),
             qPrintable(paneText().right(400)));
    // Only the text from the reconnect on is judged; the first connection rightly mentioned
    // "settle_" on its way to "settle1".
    const QString reconnect = paneText().section(QStringLiteral("正在重新连接"), 1);
    // The line end after "settle1" pins the whole name, so a longer one such as "settle12" would
    // not pass. The second half shows that "settle_" was not even tried.
    QVERIFY2(reconnect.contains(QStringLiteral("昵称 settle 已被占用，改用 settle1\n")) &&
                 !reconnect.contains(QStringLiteral("settle_")),
             qPrintable(reconnect.left(400)));
    QCOMPARE(connection->Nick(), QStringLiteral("settle1"));
    // Asks the server itself, apart from what the program believes: reply 303 lists those of the
    // asked nicknames that are online.
    holder.sendLine("ISON settle1 settle_");
    const auto ison = holder.waitForText(" 303 ");
    QVERIFY(ison);
    QVERIFY2(ison->find(":settle1") != std::string::npos, ison->c_str());
    // The proxy is a local and is gone before cleanup runs, so the window is closed here while its
    // network still stands.
    closeServerWindow();
}

void TestNetworkProgram::ctcpRequestsAreAnswered() {
    QVERIFY(openAndConfirm(m_server->port(), QStringLiteral("ornexctcp")));
    QVERIFY(waitForWelcome());
    IrcTestClient asker;
    QVERIFY(asker.connectTo(m_server->port()));
    QVERIFY(asker.registerAs("ctcpasker"));
    struct Case {
        const char* request;
        const char* replyStart;
    };
    // "\x01" and "CLIENTINFO" are separate literals because a hex escape takes every hex digit
    // after it, and C is one; "FINGER" below is split for the same reason. Only PING is compared
    // to its closing \x01, as its reply must echo the argument.
    const Case cases[] = {
        {"\x01VERSION\x01", " NOTICE ctcpasker :\x01VERSION "},
        {"\x01PING 12345\x01", " NOTICE ctcpasker :\x01PING 12345\x01"},
        {"\x01TIME\x01", " NOTICE ctcpasker :\x01TIME "},
        {"\x01"
         "CLIENTINFO\x01",
         " NOTICE ctcpasker :\x01"
         "CLIENTINFO "},
    };
    for (const Case& c : cases) {
        asker.sendLine(std::string("PRIVMSG ornexctcp :") + c.request);
        const auto reply = asker.waitForText(c.replyStart);
        // The message skips the leading \x01 and so begins with the command's name.
        QVERIFY2(reply, c.request + 1);
    }
    // An unknown request gets no answer; the next known one still does, and comes first.
    asker.sendLine("PRIVMSG ornexctcp :\x01"
                   "FINGER\x01");
    asker.sendLine("PRIVMSG ornexctcp :\x01VERSION\x01");
    // Takes the first NOTICE to the asker, whatever it says. An answer to FINGER would come ahead
    // of the VERSION reply and fail the check below.
    const auto next = asker.waitForLine([](const std::string& line) {
        return line.find(" NOTICE ctcpasker :") != std::string::npos;
    });
    QVERIFY(next);
    QVERIFY2(next->find("\x01VERSION ") != std::string::npos, next->c_str());
}

void TestNetworkProgram::crashedServerIsRejoined() {
    // A server of its own, since the shared one must stay up for the other tests.
    NgircdServer crashing;
    QVERIFY2(crashing.start(), qPrintable(crashing.log()));
    QVERIFY(openAndConfirm(crashing.port(), QStringLiteral("ornexback")));
    QVERIFY(waitForWelcome());
    QPointer<CIRCView> view = serverView();
    // Each window is waited for before the next join, which fixes the order "#back #again" that
    // the rejoin text is compared with later.
    for (const QString& channel : {QStringLiteral("#back"), QStringLiteral("#again")}) {
        testsupport::typeLine("/join " + channel.toStdString());
        QVERIFY(waitUntil([&] { return frame()->Irc()->FindChannelWindow(channel) != nullptr; }));
    }
    // QPointers, so that a window closed and replaced during the reconnect shows as null
    // afterwards.
    QPointer<CIRCRView> back = frame()->Irc()->FindChannelWindow("#back");
    QPointer<CIRCRView> again = frame()->Irc()->FindChannelWindow("#again");
    // A channel left before the loss and a private window are not joined again.
    testsupport::typeLine("/join #left");
    // The join has to be confirmed before /part is typed, or the test would not show that a
    // channel really joined and then left stays out.
    QVERIFY(waitUntil([] {
        CIRCRView* left = frame()->Irc()->FindChannelWindow("#left");
        return left &&
               left->m_wndOutput->toPlainText().contains(QStringLiteral("ornexback 加入了 #left"));
    }));
    testsupport::typeLine("/part #left");
    QVERIFY(waitUntil([] {
        return frame()->Irc()->FindChannelWindow("#left")->m_wndOutput->toPlainText().contains(
            QStringLiteral("ornexback 离开了 #left"));
    }));
    testsupport::typeLine("/msg somebody hello");
    // Not waited for: the window must exist as soon as the line is typed.
    QVERIFY(frame()->Irc()->FindPrivateWindow("somebody"));

    crashing.crash();
    QVERIFY(waitUntil([] { return !frame()->Irc()->IsConnected(); }));
    QVERIFY(
        waitUntil([] { return paneText().contains(QStringLiteral("1 秒后重新连接（第 1 次）")); }));
    // Another network may be opened while this one waits to reconnect.
    QVERIFY(ircCommandEnabled());
    QVERIFY2(crashing.restart(), qPrintable(crashing.log()));

    // The same windows, connected again, in both channels.
    QVERIFY(waitUntil([] { return frame()->Irc()->IsConnected(); }, 30000));
    // The line end directly after "#again" proves that the list stops there, so neither "#left"
    // nor "somebody" was added.
    QVERIFY2(waitUntil([] {
                 return paneText().contains(
                     QStringLiteral("已重新连接，重新加入频道：#back #again\n"));
             }),
             qPrintable(paneText().section(QStringLiteral("已重新连接"), 1).left(200)));
    QCOMPARE(serverView(), view.data());
    QVERIFY(back && again);
    IrcTestClient peer;
    QVERIFY(peer.connectTo(crashing.port()));
    QVERIFY(peer.registerAs("backpeer"));
    // A second client asks for the members, so the rejoin is confirmed by the server (reply 353)
    // and not just by the program's own text.
    for (const std::string channel : {"#back", "#again"}) {
        peer.sendLine("NAMES " + channel);
        const auto names = peer.waitForText(" 353 ");
        QVERIFY(names);
        QVERIFY2(names->find("ornexback") != std::string::npos, names->c_str());
    }
    QCOMPARE(frame()->Irc()->FindChannelWindow("#back"), back.data());
}

void TestNetworkProgram::quitCommandEndsRetries() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.log()));
    QVERIFY(openAndConfirm(server.port(), QStringLiteral("ornexquit")));
    QVERIFY(waitForWelcome());
    testsupport::typeLine("/quit see you");
    // Being disconnected would also be true between two retries. The checks below tell the cases
    // apart by the closing text and by the absence of a planned retry.
    QVERIFY(waitUntil([] { return !frame()->Irc()->IsConnected(); }));
    QVERIFY2(waitUntil([] { return paneText().contains(QStringLiteral("已断开连接")); }),
             qPrintable(paneText().right(300)));
    // The end was said with its decision: no retry is planned.
    QVERIFY(!paneText().contains(QStringLiteral("秒后重新连接")));
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(ircCommandEnabled());
}

void TestNetworkProgram::banEndsRetries() {
    InspircdServer::Options options;
    options.bannedUser = QStringLiteral("ornexban");
    InspircdServer banning(options);
    QVERIFY2(banning.start(), qPrintable(banning.log()));
    // No waitForWelcome follows, since a banned user is turned away and the text about the ban is
    // the outcome to wait for.
    QVERIFY(openAndConfirm(banning.port(), QStringLiteral("ornexban")));
    QVERIFY2(
        waitUntil([] { return paneText().contains(QStringLiteral("已被封禁），不再重新连接")); },
                  20000),
        qPrintable(paneText().section(QStringLiteral("已重新连接"), 1).left(200)));
    QVERIFY(!paneText().contains(QStringLiteral("秒后重新连接")));
    QVERIFY(!frame()->Irc()->IsConnected());
    // Nothing is being made any more: the command brings the dialog back.
    QVERIFY(ircCommandEnabled());
    // The dialog opened here stays up at the end of the test; closeServerWindow, called from
    // cleanup, cancels it.
    frame()->OnCommand(ID_OPEN_IRC);
    QVERIFY(waitForDialog());
}

void TestNetworkProgram::killEndsRetries() {
    NgircdServer::Options options;
    options.oper = true;
    NgircdServer killing(options);
    QVERIFY2(killing.start(), qPrintable(killing.log()));
    QVERIFY(openAndConfirm(killing.port(), QStringLiteral("ornexkilled")));
    QVERIFY(waitForWelcome());
    IrcTestClient oper;
    QVERIFY(oper.connectTo(killing.port()));
    QVERIFY(oper.registerAs("operator"));
    oper.sendLine(std::string("OPER ") + NgircdServer::kOperName + " " +
                  NgircdServer::kOperPassword);
    // 381 confirms operator status. KILL is refused to ordinary users, so it must not be sent
    // earlier.
    QVERIFY(oper.waitForText(" 381 "));
    oper.sendLine("KILL ornexkilled :go away");
    QVERIFY2(waitUntil([] {
                 return paneText().contains(QStringLiteral("连接被服务器管理员断开，不再重新连接"));
             }),
             qPrintable(paneText().right(400)));
    QVERIFY(!paneText().contains(QStringLiteral("秒后重新连接")));
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(ircCommandEnabled());
}

void TestNetworkProgram::everyNicknameRefused() {
    NickRefusingServer refusing;
    QVERIFY(refusing.listen(QHostAddress::LocalHost));
    QVERIFY(openAndConfirm(refusing.serverPort(), QStringLiteral("nick")));
    // Every candidate tried once, each said, then the window says the nickname is taken
    // and stays open, connected, for the user to pick another one.
    QVERIFY(waitUntil([] {
        return paneText().contains(QStringLiteral("昵称 nick4 已被占用，请用 /nick 换一个昵称"));
    }));
    // The name as typed, then with an underscore, then with the digits 1 to 4: six tries in all.
    const QList<QByteArray> nicks{"NICK :nick",  "NICK :nick_", "NICK :nick1",
                                  "NICK :nick2", "NICK :nick3", "NICK :nick4"};
    QList<QByteArray> sent;
    for (const QByteArray& line : refusing.m_lines) {
        if (line.startsWith("NICK "))
            sent << line;
    }
    // Comparing the whole list also catches a candidate sent twice, out of order, or after
    // "nick4".
    QCOMPARE(sent, nicks);
    for (const char* shown : {"昵称 nick 已被占用，改用 nick_", "昵称 nick3 已被占用，改用 nick4"})
        QVERIFY(paneText().contains(QString::fromUtf8(shown)));
    QVERIFY(IrcTestAccess::socket(*IrcTestAccess::connection(*serverView())));
    // IsConnected is true although no welcome ever came, so it does not mean that registration is
    // complete. The connection itself succeeded, which is why no dialog comes back either.
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(!serverView()->ConnectDialog());
}

void TestNetworkProgram::silentTlsServerIsGivenUp() {
    // Accepts, reads the handshake's first bytes, and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QPointer<CConnectDlg> first =
        openAndConfirm(silent.serverPort(), QStringLiteral("ornexwait"), true);
    QVERIFY(first);
    CConnectDlg* second = nullptr;
    // Has its own wait because the new dialog is due only after the program's limit, kConnectWait,
    // has run out; the 10000 on top is margin. The lambda looks the view up afresh on each try and
    // accepts only a visible dialog other than the first.
    QVERIFY(waitUntil(
        [&] {
            CIRCView* view = serverView();
            second = view ? view->ConnectDialog() : nullptr;
            return second && second != first.data() && second->isVisible();
        },
        ornex::limits::kConnectWait.count() + 10000));
    QVERIFY2(paneText().contains(QStringLiteral("秒内没有建立连接")), qPrintable(paneText()));
    QVERIFY(paneText().contains(kFailure));
    QVERIFY(!frame()->Irc()->IsConnected());
}

void TestNetworkProgram::serviceBoxOnceAtATime() {
    QVERIFY(openAndConfirm(m_server->port(), QStringLiteral("ornexboxes")));
    QVERIFY(waitForWelcome());
    IrcTestClient asker;
    QVERIFY(asker.connectTo(m_server->port()));
    QVERIFY(asker.registerAs("boxasker"));

    // Two questions fail while the service refuses connections; the second failure comes
    // while the first one's box is still up.
    const QString firstBox = QStringLiteral("无法连接到问答服务（第一次）");
    const QString secondBox = QStringLiteral("无法连接到问答服务（第二次）");
    QStringList shown;
    // The hook stands in for the box, so while it runs the first box counts as open. Answering the
    // second question from inside it creates the overlap without timing. The size check lets that
    // happen once: a wrongly shown second box would be recorded but would not start a third
    // answer.
    platform::SetMessageBoxHook([&](const QString& text) {
        shown << text;
        if (shown.size() == 1) {
            ChannelAnswer second;
            second.m_strOrigin = "boxasker";
            second.m_bFailed = true;
            second.m_strBox = secondBox;
            IrcTestAccess::bot(*IrcTestAccess::connection(*serverView()))->OnAnswer(second);
        }
    });
    ChannelAnswer first;
    first.m_strOrigin = "boxasker";
    first.m_bFailed = true;
    first.m_strBox = firstBox;
    IrcTestAccess::bot(*IrcTestAccess::connection(*serverView()))->OnAnswer(first);
    // The hook refers to locals of this test, so it must be removed before they go out of scope.
    platform::SetMessageBoxHook(nullptr);

    // One entry only: the second text went to the status bar and the pane instead of a box, while
    // the first, having had its box, is not in the pane.
    QCOMPARE(shown, QStringList{firstBox});
    QCOMPARE(frame()->statusBar()->currentMessage(), secondBox);
    QVERIFY(paneText().contains(secondBox));
    QVERIFY(!paneText().contains(firstBox));
    // Both askers still hear that their question failed.
    const std::string failed = platform::ToGbk(QStringLiteral("查询失败"));
    // Waited for twice, one message for each failed answer. The text is in GBK because it is
    // matched against the bytes the client received.
    QVERIFY(asker.waitForText(failed));
    QVERIFY(asker.waitForText(failed));

    // With the box gone, the next failure has its box again.
    platform::SetMessageBoxHook([&](const QString& text) { shown << text; });
    IrcTestAccess::bot(*IrcTestAccess::connection(*serverView()))->OnAnswer(first);
    platform::SetMessageBoxHook(nullptr);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(shown, (QStringList{firstBox, firstBox}));
}

ORNEX_GUI_TEST_MAIN(TestNetworkProgram)
#include "tst_network_program.moc"
