// Channel windows against a real ngircd, with other users played by scripted clients:
// joining, talking in two channels at once, quit notices, pings, and the names refresh
// after a burst. The steps build on each other and run in order.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcDispatcher.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

const std::string kPrefix = "\x03"
                            "12";

void type(CInputEdit* input, const QString& line) {
    input->setText(line);
    QTest::keyClick(input, Qt::Key_Return);
}

bool paneEndsWith(const CIRCRView* view, const QString& text) {
    return paneText(view).endsWith(text);
}

// Waits until the burst that is running (if any) has ended, so that the next line starts a
// burst of its own with the active window as V.
bool waitForQuiet() {
    return waitUntil([] { return !dispatcher()->InBurst(); }, IrcDispatcher::kBurstQuietMs * 3);
}

} // namespace

class TestChannelsNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void joinOpensWindowShowsReplyFillsListAndGreets();
    void twoChannelsEachInItsOwnWindow();
    void quitNoticeInActiveChannelWindow();
    void pingsAnsweredWithChannelsOpen();
    void namesRefreshedAfterBurst();

private:
    CIRCRView* m_pChat = nullptr;
    CIRCRView* m_pTwo = nullptr;
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
};

void TestChannelsNgircd::initTestCase() {
    NgircdServer::Options options;
    options.pingTimeout = 5; // ngircd's least: a ping after 5 s of silence, dropped 5 s later
    options.pongTimeout = 5;
    m_server = std::make_unique<NgircdServer>(options);
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));

    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join("#chat"));
    QVERIFY(m_bob->join("#two"));

    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = serverView() ? serverView()->ConnectDialog() : nullptr;
        return dialog && dialog->isVisible();
    }));
    dialog->PortEdit()->setText(QString::number(m_server->port()));
    dialog->NickEdit()->setText(QStringLiteral("dick"));
    dialog->AnswerCheck()->setChecked(false); // no questions go to the answer service here
    dialog->OkButton()->click();
    QVERIFY(waitUntil([] { return frame()->Irc()->m_bIRCConnected; }));
    QVERIFY(waitUntil([] { return serverPaneText().contains(QStringLiteral(" 376 ")); }));
}

void TestChannelsNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestChannelsNgircd::joinOpensWindowShowsReplyFillsListAndGreets() {
    CIRCView* server = serverView();
    type(server->m_wndInput, QStringLiteral("/join #chat"));
    QCOMPARE(server->m_wndInput->text(), QString()); // the join has only been started
    QCOMPARE(channelWindowCount(), 1);
    m_pChat = newestChannelWindow();
    QCOMPARE(m_pChat->m_strChannel, std::string(" #chat"));
    QCOMPARE(frame()->GetActiveView(), m_pChat);

    // The server's reply, raw; then the list from the names reply.
    QVERIFY(
        waitUntil([&] { return paneText(m_pChat).contains(QStringLiteral(" 366 dick #chat :")); }));
    QVERIFY(paneText(m_pChat).startsWith(QStringLiteral(":dick!")));
    QVERIFY(paneText(m_pChat).contains(QStringLiteral(" JOIN :#chat\n")));
    QVERIFY(paneText(m_pChat).contains(QStringLiteral(" 353 dick = #chat :")));
    QVERIFY(waitUntil([&] { return members(m_pChat) == QStringList{"@bob", "@X", "dick"}; }));

    // bob sees the join, then the greeting.
    QVERIFY(m_bob->waitForText("JOIN :#chat"));
    const std::optional<std::string> greeting = m_bob->waitForText("PRIVMSG #chat :");
    QVERIFY(greeting);
    QCOMPARE(greeting->substr(0, 6), std::string(":dick!"));
    QVERIFY(greeting->find("PRIVMSG #chat :" + kPrefix + kChannelGreeting + "\r\n") !=
            std::string::npos);
    QCOMPARE(serverPaneText().contains(QStringLiteral("JOIN :#chat")), false);
}

void TestChannelsNgircd::twoChannelsEachInItsOwnWindow() {
    QVERIFY(m_pChat);
    type(m_pChat->m_wndInput, QStringLiteral("/join #two"));
    QCOMPARE(channelWindowCount(), 2);
    m_pTwo = newestChannelWindow();
    QVERIFY(m_bob->waitForText("PRIVMSG #two :" + kPrefix + "hello,"));
    QVERIFY(waitUntil([&] { return members(m_pTwo) == QStringList{"@bob", "@X", "dick"}; }));

    // Whichever window is active, each channel's messages land in their own window.
    activate(m_pTwo);
    m_bob->sendLine("PRIVMSG #chat :to chat, wow! really");
    m_bob->sendLine("PRIVMSG #two :to two");
    QVERIFY(waitUntil([&] { return paneEndsWith(m_pTwo, QStringLiteral(" <bob>>> to two\n")); }));
    QVERIFY(paneEndsWith(m_pChat, QStringLiteral(" <bob>>> to chat, wow! really\n")));
    QVERIFY(!paneText(m_pTwo).contains(QStringLiteral("to chat")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("to chat")));

    // And what is typed in a window goes to its channel.
    activate(m_pChat);
    type(m_pChat->m_wndInput, QStringLiteral("hello chat"));
    std::optional<std::string> got = m_bob->waitForText("hello chat");
    QVERIFY(got);
    QVERIFY(got->find(" PRIVMSG #chat :" + kPrefix + "hello chat\r\n") != std::string::npos);
    QVERIFY(paneEndsWith(m_pChat, QStringLiteral("<dick>>> hello chat")));

    activate(m_pTwo);
    type(m_pTwo->m_wndInput, QStringLiteral("你好 two"));
    got = m_bob->waitForText(" two\r\n");
    QVERIFY(got);
    QVERIFY(got->find(" PRIVMSG #two :" + kPrefix + "\xC4\xE3\xBA\xC3 two\r\n") !=
            std::string::npos);
    QVERIFY(paneEndsWith(m_pTwo, QStringLiteral("<dick>>> 你好 two")));
}

void TestChannelsNgircd::quitNoticeInActiveChannelWindow() {
    QVERIFY(m_pChat && m_pTwo);
    activate(m_pChat);
    QVERIFY(waitForQuiet());

    IrcTestClient carl;
    QVERIFY(carl.connectTo(m_server->port()));
    QVERIFY(carl.registerAs("carl"));
    QVERIFY(carl.join("#chat"));
    QVERIFY(
        waitUntil([&] { return paneText(m_pChat).contains(QStringLiteral("carl  加入#chat\n")); }));
    // A quit names no channel: it goes to the window that was active when the burst began.
    activate(m_pTwo);
    carl.sendLine("QUIT :bye");
    QVERIFY(waitUntil([&] { return paneEndsWith(m_pChat, QStringLiteral("carl  退出频道\n")); }));
    QVERIFY(!paneText(m_pTwo).contains(QStringLiteral("carl")));
}

void TestChannelsNgircd::pingsAnsweredWithChannelsOpen() {
    // With the server window active no names refresh follows a burst, so only the answers to
    // the server's pings keep the connection: 5 s of silence bring a ping, 5 more without
    // an answer drop the connection.
    CIRCView* server = serverView();
    activate(server);
    QVERIFY(waitForQuiet());
    const std::size_t bobSeen = m_bob->received().size();
    waitUntil([] { return false; }, 16000);

    std::size_t pingsToBob = 0;
    for (std::size_t i = bobSeen; i < m_bob->received().size(); ++i)
        pingsToBob += m_bob->received()[i].compare(0, 5, "PING ") == 0 ? 1 : 0;
    QVERIFY2(pingsToBob >= 2, "the server pings idle users within the wait");
    QVERIFY(frame()->Irc()->m_bIRCConnected);
    QVERIFY(!serverPaneText().contains(QStringLiteral("与服务器的连接已断开。")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("Ping timeout")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("\nPING ")));

    m_bob->sendLine("PRIVMSG #two :still there?");
    QVERIFY(waitUntil(
        [&] { return paneText(m_pTwo).endsWith(QStringLiteral(" <bob>>> still there?\n")); }));
}

void TestChannelsNgircd::namesRefreshedAfterBurst() {
    QVERIFY(m_pChat);
    activate(m_pChat);
    QVERIFY(waitForQuiet());

    IrcTestClient erin;
    QVERIFY(erin.connectTo(m_server->port()));
    QVERIFY(erin.registerAs("erin"));
    QVERIFY(erin.join("#chat"));
    QVERIFY(
        waitUntil([&] { return paneText(m_pChat).contains(QStringLiteral("erin  加入#chat\n")); }));
    // A join is shown at once; the list follows when the burst is over.
    QVERIFY(!members(m_pChat).contains(QStringLiteral("erin")));
    QVERIFY(dispatcher()->InBurst());
    QVERIFY(waitUntil(
        [&] {
            return members(m_pChat) == QStringList{"@bob", "@X", "dick", "erin"};
        },
        IrcDispatcher::kBurstQuietMs * 3));
    QVERIFY(!dispatcher()->InBurst());
    // The window that was not V keeps its list.
    QCOMPARE(members(m_pTwo), (QStringList{"@bob", "@X", "dick"}));
}

ORNEX_GUI_TEST_MAIN(TestChannelsNgircd)
#include "tst_channels_ngircd.moc"
