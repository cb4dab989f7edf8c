// Channel windows against a real ngircd, with other users played by scripted clients:
// joining, talking in two channels at once, quit notices, pings, and the names refresh
// after a burst. The steps build on each other and run in order.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "ChatTexts.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

bool paneEndsWith(const CIRCRView* view, const QString& text) {
    return paneText(view).endsWith(text);
}

// Waits until every line received so far has been handled.
bool waitForQuiet() {
    return waitUntil(
        [] { return connection() && IrcTestAccess::pendingLines(*connection()) == 0; });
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
    void membersAndEventsFollowTheTraffic();
    void oneWindowPerChannelAndClosingLeaves();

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

    // No questions go to the answer service here.
    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("dick"), false, &why),
             qPrintable(why));
    QVERIFY(waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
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
    QCOMPARE(m_pChat->m_strChannel, QStringLiteral("#chat"));
    QCOMPARE(frame()->GetActiveView(), m_pChat);

    // The join in words, on a line of its own; then the list from the names reply.
    QCOMPARE(m_pChat->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - #chat"));
    QVERIFY(waitUntil(
        [&] { return paneText(m_pChat).startsWith(QStringLiteral("dick 加入了 #chat\n")); }));
    QVERIFY(waitUntil([&] { return members(m_pChat) == QStringList{"@bob", "@X", "dick"}; }));
    QVERIFY(!paneText(m_pChat).contains(QStringLiteral(" 353 ")));
    QVERIFY(!paneText(m_pChat).contains(QStringLiteral(" 366 ")));

    // bob sees the join, then the greeting.
    QVERIFY(m_bob->waitForText("JOIN :#chat"));
    const std::optional<std::string> greeting = m_bob->waitForText("PRIVMSG #chat :");
    QVERIFY(greeting);
    QCOMPARE(greeting->substr(0, 6), std::string(":dick!"));
    QVERIFY(greeting->find("PRIVMSG #chat :" + kSaidPrefix + irc::kChannelGreeting + "\r\n") !=
            std::string::npos);
    QCOMPARE(serverPaneText().contains(QStringLiteral("JOIN :#chat")), false);
}

void TestChannelsNgircd::twoChannelsEachInItsOwnWindow() {
    QVERIFY(m_pChat);
    type(m_pChat->m_wndInput, QStringLiteral("/join #two"));
    QCOMPARE(channelWindowCount(), 2);
    m_pTwo = newestChannelWindow();
    QVERIFY(m_bob->waitForText("PRIVMSG #two :" + kSaidPrefix + "hello,"));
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
    QVERIFY(got->find(" PRIVMSG #chat :" + kSaidPrefix + "hello chat\r\n") != std::string::npos);
    QVERIFY(paneEndsWith(m_pChat, QStringLiteral("<dick>>> hello chat\n")));

    activate(m_pTwo);
    type(m_pTwo->m_wndInput, QStringLiteral("你好 two"));
    got = m_bob->waitForText(" two\r\n");
    QVERIFY(got);
    QVERIFY(got->find(" PRIVMSG #two :" + kSaidPrefix + "\xC4\xE3\xBA\xC3 two\r\n") !=
            std::string::npos);
    QVERIFY(paneEndsWith(m_pTwo, QStringLiteral("<dick>>> 你好 two\n")));
}

void TestChannelsNgircd::quitNoticeInActiveChannelWindow() {
    QVERIFY(m_pChat && m_pTwo);
    activate(m_pChat);
    QVERIFY(waitForQuiet());

    IrcTestClient carl;
    QVERIFY(carl.connectTo(m_server->port()));
    QVERIFY(carl.registerAs("carl"));
    QVERIFY(carl.join("#chat"));
    QVERIFY(waitUntil(
        [&] { return paneText(m_pChat).contains(QStringLiteral("carl 加入了 #chat\n")); }));
    QVERIFY(waitUntil([&] {
        return members(m_pChat) == QStringList{"@bob", "@X", "carl", "dick"};
    }));
    // A quit is shown in the channels the nick was in, whichever window is active.
    activate(m_pTwo);
    carl.sendLine("QUIT :bye");
    // ngircd passes the reason on in quotes.
    QVERIFY(waitUntil(
        [&] { return paneEndsWith(m_pChat, QStringLiteral("\ncarl 退出 (\"bye\")\n")); }));
    QVERIFY(waitUntil([&] { return members(m_pChat) == QStringList{"@bob", "@X", "dick"}; }));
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
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(!serverPaneText().contains(QStringLiteral("与服务器的连接已断开。")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("Ping timeout")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("\nPING ")));

    m_bob->sendLine("PRIVMSG #two :still there?");
    QVERIFY(waitUntil(
        [&] { return paneText(m_pTwo).endsWith(QStringLiteral(" <bob>>> still there?\n")); }));
}

void TestChannelsNgircd::membersAndEventsFollowTheTraffic() {
    QVERIFY(m_pChat);
    activate(m_pChat);
    QVERIFY(waitForQuiet());

    IrcTestClient erin;
    QVERIFY(erin.connectTo(m_server->port()));
    QVERIFY(erin.registerAs("erin"));
    QVERIFY(erin.join("#chat"));
    QVERIFY(waitUntil(
        [&] { return paneText(m_pChat).contains(QStringLiteral("erin 加入了 #chat\n")); }));
    // The list follows each event as it comes; no names request is needed for it.
    QVERIFY(waitUntil([&] {
        return members(m_pChat) == QStringList{"@bob", "@X", "dick", "erin"};
    }));
    QVERIFY(erin.join("#two"));
    erin.sendLine("NICK erin2");
    QVERIFY(waitUntil([&] { return paneEndsWith(m_pTwo, QStringLiteral("erin 改名为 erin2\n")); }));
    QVERIFY(paneText(m_pChat).contains(QStringLiteral("erin 改名为 erin2\n")));
    QVERIFY(waitUntil([&] {
        return members(m_pChat) == QStringList{"@bob", "@X", "dick", "erin2"};
    }));
    // UTF-8 from another client reads as UTF-8; control codes are taken out.
    erin.sendLine("PRIVMSG #chat :\x02\xE4\xBD\xA0\xE5\xA5\xBD\x02 \x03"
                  "4red\x0F plain");
    QVERIFY(waitUntil(
        [&] { return paneEndsWith(m_pChat, QStringLiteral(" <erin2>>> 你好 red plain\n")); }));
    // Characters GBK lacks are kept too.
    erin.sendLine("PRIVMSG #chat :coffee \xE2\x98\x95 \xF0\x9F\x98\x80 \xC4\x89");
    QVERIFY(waitUntil(
        [&] { return paneEndsWith(m_pChat, QStringLiteral(" <erin2>>> coffee ☕ 😀 ĉ\n")); }));
    erin.sendLine("PRIVMSG #two :\x01"
                  "ACTION waves\x01");
    QVERIFY(waitUntil([&] { return paneEndsWith(m_pTwo, QStringLiteral("* erin2 waves\n")); }));
    erin.sendLine("PART #chat :later");
    QVERIFY(waitUntil(
        [&] { return paneEndsWith(m_pChat, QStringLiteral("erin2 离开了 #chat (later)\n")); }));
    QVERIFY(waitUntil([&] { return members(m_pChat) == QStringList{"@bob", "@X", "dick"}; }));
    QCOMPARE(members(m_pTwo), (QStringList{"@bob", "@X", "dick", "erin2"}));
    // bob, an op, kicks erin2 out of #two.
    m_bob->sendLine("KICK #two erin2 :enough");
    QVERIFY(waitUntil([&] {
        return paneEndsWith(m_pTwo, QStringLiteral("bob 把 erin2 踢出了 #two (enough)\n"));
    }));
    QVERIFY(waitUntil([&] { return members(m_pTwo) == QStringList{"@bob", "@X", "dick"}; }));
}

void TestChannelsNgircd::oneWindowPerChannelAndClosingLeaves() {
    QVERIFY(m_pChat && m_pTwo);
    activate(m_pTwo);
    // Joining a channel whose window is open raises that window; none opens.
    const int windows = channelWindowCount();
    type(m_pTwo->m_wndInput, QStringLiteral("/join #chat"));
    QCOMPARE(channelWindowCount(), windows);
    QCOMPARE(frame()->GetActiveView(), m_pChat);
    // /names lists the members in words too.
    type(m_pChat->m_wndInput, QStringLiteral("/names"));
    QVERIFY(waitUntil(
        [&] { return paneEndsWith(m_pChat, QStringLiteral("#chat 的成员（2）：@bob dick\n")); }));
    // A private message to bob opens bob's window; bob's answer goes there.
    type(m_pChat->m_wndInput, QStringLiteral("/msg bob 你好"));
    QVERIFY(m_bob->waitForText(" PRIVMSG bob :"));
    CIRCRView* bob = frame()->Irc()->FindPrivateWindow("bob");
    QVERIFY(bob);
    QCOMPARE(bob->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - bob"));
    m_bob->sendLine("PRIVMSG dick :\xE4\xBD\xA0\xE5\xA5\xBD");
    QVERIFY(waitUntil([&] { return paneEndsWith(bob, QStringLiteral(" <bob>>> 你好\n")); }));
    QVERIFY(paneText(bob).startsWith(QStringLiteral("<dick>>> 你好\n")));
    // Closing the window of a channel leaves it.
    QPointer<CIRCRView> two = m_pTwo;
    m_pTwo->parentWidget()->close();
    QVERIFY(waitUntil([&] { return two.isNull(); }));
    m_pTwo = nullptr;
    QVERIFY(m_bob->waitForText("PART #two"));
    QVERIFY(waitUntil([&] { return !members(m_pChat).isEmpty(); }));
}

ORNEX_GUI_TEST_MAIN(TestChannelsNgircd)
#include "tst_channels_ngircd.moc"
