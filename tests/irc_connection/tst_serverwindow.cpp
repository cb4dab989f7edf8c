// The server window against a real ngircd on a free loopback port: the connect procedure
// with its dialogs, registration, the first reply, the status pane, the senders, the end of
// a connection and the closing of the window; and a listener that keeps silent until told, for
// a join typed before the welcome.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CTheChildFrame.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcDialogSettings.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"
#include "core/Codec.h"
#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTextBlock>
#include <QTextFragment>

#include <memory>

using testsupport::frame;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::serverView;
using testsupport::waitForDialog;
using testsupport::waitUntil;

namespace {

const QString kFailure = QStringLiteral("连接到服务器失败.请确认服务器地址及端口是否正确，并重连!");
const QString kClosed = QStringLiteral("与服务器的连接已断开。");

bool ircCommandEnabled() {
    frame()->UpdateCommandUI();
    return frame()->CommandAction(ID_OPEN_IRC)->isEnabled();
}

QString paneText() {
    return serverView()->m_wndOutput->toPlainText();
}

void confirm(CConnectDlg* dlg, quint16 port, const QString& nick) {
    dlg->PortEdit()->setText(QString::number(port));
    dlg->NickEdit()->setText(nick);
    dlg->OkButton()->click();
}

// Opens the server window by its menu command and connects with the dialog's defaults
// except port and nick; waits for the end of the welcome (376).
bool connectAs(quint16 port, const QString& nick) {
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dlg = waitForDialog();
    if (!dlg)
        return false;
    confirm(dlg, port, nick);
    return waitUntil([] { return frame()->Irc()->IsConnected(); }) &&
           waitUntil([] { return paneText().contains(QStringLiteral("End of MOTD command")); });
}

void closeServerWindow() {
    QPointer<CTheChildFrame> child = frame()->m_pServerFrame;
    if (!child)
        return;
    child->close();
    QVERIFY(waitUntil([&] { return child.isNull(); }));
}

} // namespace

class TestServerWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void cancelFirstDialog();
    void failedAttemptsThenCancel();
    void connectRegisterAndWelcome();
    void layoutAndPlainText();
    void longChannelTextIsSplit();
    void pingsAreAnswered();
    void serverStopsMidSession();
    void closingShutsConnectionDown();
    void joinBeforeTheWelcomeLeavesTheFirstReplyToTheWindow();
    void firstReplyEndsAtTheWelcomeWhateverTheReads_data();
    void firstReplyEndsAtTheWelcomeWhateverTheReads();

private:
    std::unique_ptr<NgircdServer> m_server;
};

void TestServerWindow::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
}

void TestServerWindow::cleanup() {
    closeServerWindow();
    QVERIFY(!frame()->m_pServerFrame);
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(ircCommandEnabled());
}

void TestServerWindow::cancelFirstDialog() {
    frame()->OnCommand(ID_OPEN_IRC);
    // The command returns with the dialog showing: nothing waits on it.
    CConnectDlg* dlg = waitForDialog();
    QVERIFY(dlg);
    QVERIFY(!ircCommandEnabled());
    dlg->CancelButton()->click();
    QVERIFY(waitUntil([] { return !serverView()->ConnectDialog(); }));

    CIRCView* view = serverView();
    QVERIFY(view);
    QCOMPARE(paneText(), QString());
    QVERIFY(!IrcTestAccess::socket(*IrcTestAccess::connection(*view)));
    QVERIFY(!IrcTestAccess::connection(*view)->IsConnected());
    // The window stays; with no connection up or being made the command may be used, and
    // it brings the dialog back in the same window.
    QVERIFY(ircCommandEnabled());
    QPointer<CIRCView> same = view;
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* again = waitForDialog(dlg);
    QVERIFY(again);
    QCOMPARE(serverView(), same.data());
    QVERIFY(!ircCommandEnabled());
    again->CancelButton()->click();
    QVERIFY(waitUntil([] { return !serverView()->ConnectDialog(); }));
}

void TestServerWindow::failedAttemptsThenCancel() {
    const quint16 closedPort = testsupport::freeLoopbackPort();
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> first = waitForDialog();
    QVERIFY(first);
    confirm(first, closedPort, QStringLiteral("nobody1"));

    // The failure message, then the dialog again with what was typed, not the defaults.
    QPointer<CConnectDlg> second = waitForDialog(first);
    QVERIFY(second);
    QCOMPARE(paneText(), kFailure);
    QCOMPARE(second->PortEdit()->text(), QString::number(closedPort));
    QCOMPARE(second->NickEdit()->text(), QStringLiteral("nobody1"));
    QCOMPARE(second->ServerBox()->currentText(), QStringLiteral("127.0.0.1"));
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(!ircCommandEnabled());

    // A second failure: the message again, on the same line.
    confirm(second, closedPort, QStringLiteral("nobody2"));
    QPointer<CConnectDlg> third = waitForDialog(second);
    QVERIFY(third);
    QCOMPARE(paneText(), kFailure + kFailure);

    // Cancel: the messages stay, no socket remains.
    third->CancelButton()->click();
    QVERIFY(waitUntil([] { return !serverView()->ConnectDialog(); }));
    QCOMPARE(paneText(), kFailure + kFailure);
    QVERIFY(!IrcTestAccess::socket(*IrcTestAccess::connection(*serverView())));
    QVERIFY(ircCommandEnabled());
}

void TestServerWindow::connectRegisterAndWelcome() {
    const QString nick = QStringLiteral("ornexwelcome");
    QVERIFY(connectAs(m_server->port(), nick));
    CIRCView* view = serverView();
    QVERIFY(IrcTestAccess::connection(*view)->IsConnected());
    QVERIFY(IrcTestAccess::socket(*IrcTestAccess::connection(*view)));
    QCOMPARE(IrcTestAccess::connection(*view)->Nick(), nick);

    // The welcome is longer than one read of 1023 bytes; every line of it is shown whole,
    // in order, line for line, as its text without ":server 00N nick" before it.
    // The server sends in order: once a peer's notice sent after the welcome is shown,
    // anything behind the 376 is shown too.
    IrcTestClient other;
    QVERIFY(other.connectTo(m_server->port()));
    QVERIFY(other.registerAs("welcomepeer"));
    other.sendLine("NOTICE " + nick.toStdString() + " :after the welcome");
    QVERIFY(waitUntil([] { return paneText().contains(QStringLiteral("after the welcome\n")); }));
    QStringList lines = paneText().split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.takeLast().contains(QStringLiteral("welcomepeer")));
    QVERIFY(lines.size() > 10);
    for (const QString& line : lines)
        QVERIFY2(!line.startsWith(QStringLiteral(":irc.ornex.test ")), qPrintable(line));
    QCOMPARE(lines.first(), QStringLiteral("Welcome to the Internet Relay Network ") + nick +
                                QStringLiteral("!~") + nick + QStringLiteral("@127.0.0.1"));
    QVERIFY(lines.contains(QStringLiteral("- ORNEX test server")));
    QCOMPARE(lines.last(), QStringLiteral("End of MOTD command"));

    // The USER line: the nick as user name and the dialog's full name.
    other.sendLine("WHOIS " + nick.toStdString());
    const auto whois = other.waitForText(" 311 ");
    QVERIFY(whois);
    QCOMPARE(QString::fromStdString(*whois),
             QStringLiteral(":irc.ornex.test 311 welcomepeer %1 ~%1 127.0.0.1 * :%2\r\n")
                 .arg(nick, QString::fromUtf8(irc::kDefaultFullName)));

    // The status pane while the server window is active.
    QVERIFY(waitUntil([&] {
        return frame()->PaneText(ID_INDICATOR_IRC) ==
               QStringLiteral("IRC服务器:127.0.0.1,端口:%1").arg(m_server->port());
    }));
    // A connection that is up leaves the command free: another network may be opened.
    QVERIFY(ircCommandEnabled());
}

void TestServerWindow::layoutAndPlainText() {
    const QString nick = QStringLiteral("ornexpane");
    QVERIFY(connectAs(m_server->port(), nick));
    CIRCView* view = serverView();

    // Input line 20 pixels high at the bottom, output pane above it, also after a resize.
    for (const QSize size : {QSize(600, 400), QSize(333, 251)}) {
        frame()->m_pServerFrame->resize(size);
        QVERIFY(
            waitUntil([&] { return view->m_wndInput->geometry().bottom() == view->height() - 1; }));
        QCOMPARE(view->m_wndInput->geometry(), QRect(0, view->height() - 20, view->width(), 20));
        QCOMPARE(view->m_wndOutput->geometry(), QRect(0, 0, view->width(), view->height() - 20));
    }
    QVERIFY(!view->m_wndOutput->isReadOnly());
    QCOMPARE(view->m_wndInput->Mode(), INPUT_MODE_SERVER);

    // A notice from another user: in words, GBK decoded, markup shown as typed, a bad byte
    // replaced without losing the rest; everything blue.
    IrcTestClient other;
    QVERIFY(other.connectTo(m_server->port()));
    QVERIFY(other.registerAs("panepeer"));
    const std::string gbk = platform::ToGbk(QStringLiteral("你好，世界"));
    other.sendLine("NOTICE " + nick.toStdString() + " :" + gbk + " <b>bold</b> \xFF" + "end");
    const QString expected = QStringLiteral("-panepeer- 你好，世界 <b>bold</b> \uFFFDend");
    QVERIFY(waitUntil([&] { return paneText().contains(expected); }));
    QVERIFY(paneText().endsWith(expected + u'\n'));

    for (QTextBlock block = view->m_wndOutput->document()->begin(); block.isValid();
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it)
            QCOMPARE(it.fragment().charFormat().foreground().color(), QColor(0, 0, 255));
    }
    QVERIFY(!view->m_wndOutput->document()->toHtml().contains(QStringLiteral("<b>bold")));
}

void TestServerWindow::longChannelTextIsSplit() {
    const QString nick = QStringLiteral("ornexlong");
    QVERIFY(connectAs(m_server->port(), nick));
    IrcTestClient other;
    QVERIFY(other.connectTo(m_server->port()));
    QVERIFY(other.registerAs("longpeer"));

    // ASCII and GBK double-byte characters, well over one line and over the message buffer.
    std::string text;
    const std::string word = platform::ToGbk(QStringLiteral("问答")) + "abc ";
    while (text.size() < 3000)
        text += word;
    IrcTestAccess::connection(*frame()->Irc())->SendText("longpeer", text);
    IrcTestAccess::connection(*frame()->Irc())->SendText("longpeer", "after");

    const std::string prefix = ":" + nick.toStdString() + "!~" + nick.toStdString() +
                               "@127.0.0.1 PRIVMSG longpeer :\x03"
                               "12";
    std::vector<std::string> pieces;
    for (;;) {
        const auto line = other.waitForText(" PRIVMSG longpeer :");
        QVERIFY(line);
        QVERIFY(line->size() <= 512);
        QVERIFY(line->compare(0, prefix.size(), prefix) == 0);
        QVERIFY(line->size() >= prefix.size() + 2);
        const std::string piece = line->substr(prefix.size(), line->size() - prefix.size() - 2);
        if (piece == "after")
            break;
        pieces.push_back(piece);
    }
    // Several lines; each piece holds whole characters only.
    QVERIFY(pieces.size() >= 5);
    std::string joined;
    for (const std::string& piece : pieces) {
        QVERIFY(!QString::fromStdString(ornex::text::GbkToUtf8(piece)).contains(QChar(0xFFFD)));
        joined += piece;
    }
    // Still connected: the server took every line.
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(!paneText().contains(QStringLiteral("Request too long")));

    // The server puts the sender's prefix in front of every relayed line and cuts what no
    // longer fits 512 bytes; the split leaves room for it, so the other user gets the text
    // whole, up to the message buffer.
    QVERIFY(joined.find("[CUT]") == std::string::npos);
    QVERIFY(joined.size() <= 2500);
    // No piece ends in a blank (the server would drop it), so the text arrives exactly.
    QVERIFY(joined.size() + 2 >= 2500);
    QCOMPARE(joined, text.substr(0, joined.size()));
}

void TestServerWindow::pingsAreAnswered() {
    // A server of its own that pings after 5 seconds of silence and drops after 5 more.
    NgircdServer::Options options;
    options.pingTimeout = 5;
    options.pongTimeout = 5;
    NgircdServer pinging(options);
    QVERIFY2(pinging.start(), qPrintable(pinging.log()));
    QVERIFY(connectAs(pinging.port(), QStringLiteral("ornexping")));

    waitUntil([] { return false; }, 16000); // three pings at least
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(!paneText().contains(kClosed));
    QVERIFY(!paneText().contains(QStringLiteral("Ping timeout")));
    closeServerWindow();
}

void TestServerWindow::serverStopsMidSession() {
    NgircdServer stopping;
    QVERIFY2(stopping.start(), qPrintable(stopping.log()));
    QVERIFY(connectAs(stopping.port(), QStringLiteral("ornexstop")));
    QVERIFY(waitUntil([&] {
        return frame()->PaneText(ID_INDICATOR_IRC) ==
               QStringLiteral("IRC服务器:127.0.0.1,端口:%1").arg(stopping.port());
    }));

    stopping.stop();
    QVERIFY(waitUntil([] { return paneText().contains(kClosed + u'\n'); }));
    // A lost connection is retried, and the window says when.
    QVERIFY(waitUntil([] {
        return paneText().contains(QStringLiteral("连接已断开，1 秒后重新连接（第 1 次）"));
    }));
    CIRCView* view = serverView();
    QVERIFY(!IrcTestAccess::connection(*view)->IsConnected());
    QVERIFY(!frame()->Irc()->IsConnected());
    // The status pane no longer names the server; the senders do nothing.
    QVERIFY(waitUntil(
        [] { return frame()->PaneText(ID_INDICATOR_IRC) == QStringLiteral("IRC状态：未知"); }));
    IrcTestAccess::connection(*frame()->Irc())->SendText("#c", "nobody hears this");
    // Attempts fail while the server is away, each waiting longer.
    QVERIFY(waitUntil(
        [] { return paneText().contains(QStringLiteral("2 秒后重新连接（第 2 次）")); }, 15000));
    // Reconnecting leaves the command free too: another network may be opened meanwhile.
    QVERIFY(ircCommandEnabled());
}

void TestServerWindow::closingShutsConnectionDown() {
    const QString nick = QStringLiteral("ornexclose");
    QVERIFY(connectAs(m_server->port(), nick));
    IrcTestClient other;
    QVERIFY(other.connectTo(m_server->port()));
    QVERIFY(other.registerAs("closepeer"));
    QVERIFY(other.join("#closing"));
    IrcTestAccess::connection(*frame()->Irc())->Send("JOIN #closing\r\n");
    QVERIFY(other.waitForText(" JOIN :#closing"));

    // Something still queued when the window goes is sent first.
    IrcTestAccess::connection(*frame()->Irc())->SendText("#closing", "bye for now");
    closeServerWindow();
    QVERIFY(other.waitForText("PRIVMSG #closing :\x03"
                              "12bye for now\r\n"));
    // The server hears the client's QUIT, and the connection ends.
    const auto quit = other.waitForText(" QUIT ");
    QVERIFY(quit);
    QVERIFY2(quit->find(":ornexclose!") == 0, quit->c_str());
    QVERIFY2(quit->find("ORNEX") != std::string::npos, quit->c_str());
}

void TestServerWindow::joinBeforeTheWelcomeLeavesTheFirstReplyToTheWindow() {
    // A server that says nothing until the test lets it.
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dlg = waitForDialog();
    QVERIFY(dlg);
    confirm(dlg, listener.serverPort(), QStringLiteral("early"));
    QVERIFY(waitUntil([&] { return listener.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    QVERIFY(waitUntil([] { return frame()->Irc()->IsConnected(); }));
    QByteArray got;
    QVERIFY(waitUntil([&] {
        got += peer->readAll();
        return got.contains("USER ");
    }));

    // A join typed before the welcome, then the welcome: it is still the first reply, and
    // the window takes it as such (its title names the server). The JOIN goes after it.
    CIRCView* view = serverView();
    view->m_wndInput->setText(QStringLiteral("/join #early"));
    QTest::keyClick(view->m_wndInput, Qt::Key_Return);
    peer->write(":srv 001 early :Welcome\r\n:srv 376 early :End of MOTD\r\n");
    QVERIFY(waitUntil([] { return paneText().contains(QStringLiteral("End of MOTD")); }));
    QCOMPARE(view->parentWidget()->windowTitle(),
             QStringLiteral("ORNEX for IRC - 127.0.0.1:%1").arg(listener.serverPort()));
    QVERIFY(waitUntil([&] {
        got += peer->readAll();
        return got.contains("JOIN #early\r\n");
    }));
    if (CIRCRView* early = frame()->Irc()->FindChannelWindow("#early"))
        early->parentWidget()->close();
}

void TestServerWindow::firstReplyEndsAtTheWelcomeWhateverTheReads_data() {
    QTest::addColumn<bool>("oneRead"); // the server's lines all in one write, or one each
    QTest::newRow("one read") << true;
    QTest::newRow("a read each") << false;
}

void TestServerWindow::firstReplyEndsAtTheWelcomeWhateverTheReads() {
    // What the server says before its welcome is shown raw, as it came, and the welcome as its
    // text; from the welcome on its lines are taken as traffic, in words, however the reads
    // are cut.
    QFETCH(bool, oneRead);
    QTcpServer listener;
    QVERIFY(listener.listen(QHostAddress::LocalHost));
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dlg = waitForDialog();
    QVERIFY(dlg);
    confirm(dlg, listener.serverPort(), QStringLiteral("early"));
    QVERIFY(waitUntil([&] { return listener.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> peer(listener.nextPendingConnection());
    QVERIFY(waitUntil([] { return frame()->Irc()->IsConnected(); }));
    const QByteArrayList lines = {":srv NOTICE * :*** Looking up your hostname\r\n",
                                  ":srv 001 early :Welcome\r\n",
                                  ":srv NOTICE early :after the welcome\r\n"};
    if (oneRead) {
        peer->write(lines.join());
    } else {
        for (const QByteArray& line : lines) {
            peer->write(line);
            QVERIFY(peer->waitForBytesWritten(1000));
            const QString shown = QString::fromLatin1(line.mid(line.indexOf(':', 1) + 1).trimmed());
            QVERIFY2(waitUntil([&] { return paneText().contains(shown); }), qPrintable(shown));
        }
    }
    QVERIFY(waitUntil([] { return paneText().contains(QStringLiteral("after the welcome")); }));
    const QString pane = paneText();
    QVERIFY2(pane.contains(QStringLiteral(":srv NOTICE * :*** Looking up your hostname\n")),
             qPrintable(pane));
    QVERIFY2(pane.contains(QStringLiteral("hostname\nWelcome\n")), qPrintable(pane));
    QVERIFY2(!pane.contains(QStringLiteral(":srv NOTICE early :after the welcome")),
             qPrintable(pane));
}

ORNEX_GUI_TEST_MAIN(TestServerWindow)
#include "tst_serverwindow.moc"
