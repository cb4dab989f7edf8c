// What the windows show of a connection's traffic, on a connection without network: what each
// line shows in which window, in words, and what is sent back, with two joined channel
// windows open; member lists; names replies; the reply to a JOIN; private windows.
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
#include "TestSupport.h"

#include <QPointer>
#include <QTest>

#include <memory>

using namespace channeltest;
using testsupport::waitUntil;

namespace {

enum Active { ServerActive, WindowAActive, WindowBActive };

const QByteArray kPrefix("\x03"
                         "12");

// A server window on a fake connection with the own nick "me", and two channel windows
// opened by "/join #a" and "/join #b".
struct Session {
    Session() {
        server = openUnconnectedServerWindow();
        if (!server)
            return;
        connection = std::make_unique<FakeConnection>(server);
        a = openChannelWindow(" #a");
        b = openChannelWindow(" #b");
        // Both channels joined, as the server told it when the connection began: no burst,
        // nothing shown, the lists still empty.
        FakeConnection::tookBefore({":me!u@h JOIN :#a\r\n", ":me!u@h JOIN :#b\r\n"});
    }
    bool ok() const { return server && a && b; }
    void activate(int active) const {
        channeltest::activate(active == ServerActive    ? static_cast<QWidget*>(server)
                              : active == WindowAActive ? static_cast<QWidget*>(a)
                                                        : static_cast<QWidget*>(b));
    }

    CIRCView* server = nullptr;
    std::unique_ptr<FakeConnection> connection;
    CIRCRView* a = nullptr;
    CIRCRView* b = nullptr;
};

// A server window on a fake connection where "/join channel" has just been typed: its window
// is open and the JOIN sent.
struct Joining {
    explicit Joining(const std::string& channel) {
        server = openUnconnectedServerWindow();
        if (!server)
            return;
        connection = std::make_unique<FakeConnection>(server);
        type(server->m_wndInput, QStringLiteral("/join ") + QString::fromStdString(channel));
        window = newestChannelWindow();
    }
    bool ok() const { return server && window; }

    CIRCView* server = nullptr;
    std::unique_ptr<FakeConnection> connection;
    CIRCRView* window = nullptr;
};

} // namespace

class TestDispatcher : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(closeAllWindows()); }
    void line_data();
    void line();
    void namesReply_data();
    void namesReply();
    void linesOfOneReadAreEachHandled();
    void joinReplyInWordsThenNamesThenGreeting();
    void joinsInARowTakeTheFollowingReads();
    void joinRepliesFindTheirWindowsInAnyRead();
    void forwardedJoinGoesOnInTheSameWindow();
    void newestWindowOfAChannelTakesItsTraffic();
    void privateMessagesOpenTheSendersWindow();
    void quitAndRenameShownInAnOpenPrivateWindow();
    void windowsFollowTheServersCaseRules_data();
    void windowsFollowTheServersCaseRules();
    void nonAsciiChannelsFindTheirWindow_data();
    void nonAsciiChannelsFindTheirWindow();
};

void TestDispatcher::line_data() {
    QTest::addColumn<QByteArrayList>("lines");
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("serverShows");
    QTest::addColumn<QString>("aShows");
    QTest::addColumn<QString>("bShows");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QStringList>("bMembers");
    QTest::addColumn<bool>("burst");

    const QString none;
    const QStringList justX;
    auto row = [](const char* name, QByteArrayList lines, Active active) -> QTestData& {
        return QTest::newRow(name) << lines << int(active);
    };

    // A channel's traffic goes to its own window, whichever window is active.
    row("message to a, server active", {":bob!u@h PRIVMSG #a :hi\r\n"}, ServerActive)
        << none << " <bob>>> hi\n"
        << none << QByteArray() << justX << true;
    row("message to b, a active", {":bob!u@h PRIVMSG #b :hi\r\n"}, WindowAActive)
        << none << none << " <bob>>> hi\n"
        << QByteArray() << justX << true;
    row("channel in other case", {":bob!u@h PRIVMSG #A :wow! really\r\n"}, WindowBActive)
        << none << " <bob>>> wow! really\n"
        << none << QByteArray() << justX << true;
    row("join of b, server active", {":carl!u@h JOIN :#b\r\n"}, ServerActive)
        << none << none << QStringLiteral("carl 加入了 #b\n") << QByteArray()
        << QStringList{"@X", "carl", "me"} << true;
    row("message holding NAMES", {":bob!u@h PRIVMSG #a :list the NAMES\r\n"}, WindowBActive)
        << none << " <bob>>> list the NAMES\n"
        << none << QByteArray() << justX << true;
    row("colours and bold taken out",
        {":bob!u@h PRIVMSG #a :\x02"
         "bold\x02 \x03"
         "4,1red\x0F!\r\n"},
        WindowBActive)
        << none << " <bob>>> bold red!\n"
        << none << QByteArray() << justX << true;
    row("utf-8 text", {":bob!u@h PRIVMSG #b :\xE4\xBD\xA0\xE5\xA5\xBD\r\n"}, ServerActive)
        << none << none << QStringLiteral(" <bob>>> 你好\n") << QByteArray() << justX << true;
    row("gbk text", {":bob!u@h PRIVMSG #b :\xC4\xE3\xBA\xC3\r\n"}, ServerActive)
        << none << none << QStringLiteral(" <bob>>> 你好\n") << QByteArray() << justX << true;
    row("action",
        {":bob!u@h PRIVMSG #a :\x01"
         "ACTION waves\x01\r\n"},
        ServerActive)
        << none << "* bob waves\n"
        << none << QByteArray() << justX << true;
    row("notice to a channel", {":bob!u@h NOTICE #b :heads up\r\n"}, WindowAActive)
        << none << none << "-bob- heads up\n"
        << QByteArray() << justX << true;
    row("topic change", {":bob!u@h TOPIC #a :new topic\r\n"}, WindowBActive)
        << none << QStringLiteral("bob 把话题改为：new topic\n") << none << QByteArray() << justX
        << true;

    // A channel without a window: its traffic goes to the server window.
    row("channel without window, a active", {":bob!u@h PRIVMSG #z :hi\r\n"}, WindowAActive)
        << " <bob>>> hi\n"
        << none << none << QByteArray() << justX << true;
    // Events of a nick show in every channel it is in, and nowhere else.
    row("quit of a member of b", {":bob!u@h JOIN :#b\r\n", ":bob!u@h QUIT :bye\r\n"}, WindowAActive)
        << none << none << QStringLiteral("bob 加入了 #b\nbob 退出 (bye)\n") << QByteArray()
        << QStringList{"@X", "me"} << true;
    row("rename of a member of b", {":bob!u@h JOIN :#b\r\n", ":bob!u@h NICK :rob\r\n"},
        ServerActive)
        << none << none << QStringLiteral("bob 加入了 #b\nbob 改名为 rob\n") << QByteArray()
        << QStringList{"@X", "me", "rob"} << true;
    row("part with a reason", {":bob!u@h JOIN :#b\r\n", ":bob!u@h PART #b :later\r\n"},
        WindowAActive)
        << none << none << QStringLiteral("bob 加入了 #b\nbob 离开了 #b (later)\n") << QByteArray()
        << QStringList{"@X", "me"} << true;
    row("kick", {":bob!u@h JOIN :#b\r\n", ":op!u@h KICK #b bob :spam\r\n"}, WindowAActive)
        << none << none << QStringLiteral("bob 加入了 #b\nop 把 bob 踢出了 #b (spam)\n")
        << QByteArray() << QStringList{"@X", "me"} << true;
    row("op and voice", {":bob!u@h JOIN :#b\r\n", ":op!u@h MODE #b +ov bob me\r\n"}, WindowAActive)
        << none << none << QStringLiteral("bob 加入了 #b\nop 设置了模式 +ov bob me\n")
        << QByteArray() << QStringList{"@bob", "@X", "+me"} << true;
    row("welcome numeric, a active", {":srv 372 me :- motd\r\n"}, WindowAActive)
        << "- motd\n"
        << none << none << QByteArray() << justX << true;
    row("whois reply, a active", {":srv 311 me bob ~b h * :Bob\r\n"}, WindowAActive)
        << none << QStringLiteral("bob 是 ~b@h（Bob）\n") << none << QByteArray() << justX << true;
    row("whois reply, server window active", {":srv 318 me bob :End\r\n"}, ServerActive)
        << QStringLiteral("bob 的WHOIS信息结束\n") << none << none << QByteArray() << justX << true;
    row("error naming b, a active", {":srv 482 me #b :You're not channel operator\r\n"},
        WindowAActive)
        << none << none << QStringLiteral("你不是 #b 的频道管理员\n") << QByteArray() << justX
        << true;
    row("error naming no window, a active", {":srv 401 me ghost :No such nick\r\n"}, WindowAActive)
        << none << QStringLiteral("没有这个昵称或频道：ghost\n") << none << QByteArray() << justX
        << true;

    // A PING was answered by the socket when its line was framed: the dispatcher shows and
    // sends nothing for it, whatever is active.
    row("ping, server active", {"PING :abc\r\n"}, ServerActive)
        << none << none << none << QByteArray() << justX << true;
    row("ping with prefix, a active", {":srv PING :abc\r\n"}, WindowAActive)
        << none << none << none << QByteArray() << justX << true;
    row("empty line", {"\r\n"}, ServerActive)
        << none << none << none << QByteArray() << justX << true;

    // Names replies replace their channel's list, show nothing and start no burst.
    row("names reply of b",
        {":srv 353 me = #b :me @X +bob\r\n", ":srv 366 me #b :End of /NAMES list.\r\n"},
        WindowAActive)
        << none << none << none << QByteArray() << QStringList{"@X", "+bob", "me"} << false;
    row("names reply of a channel not joined",
        {":srv 353 me = #z :me bob\r\n", ":srv 366 me #z :End of /NAMES list.\r\n"}, ServerActive)
        << ":srv 353 me = #z :me bob\n:srv 366 me #z :End of /NAMES list.\n"
        << none << none << QByteArray() << justX << false;
    row("prefix without user", {":srv.example PRIVMSG #a :notice\r\n"}, ServerActive)
        << none << " <srv.example>>> notice\n"
        << none << QByteArray() << justX << true;
}

void TestDispatcher::line() {
    QFETCH(QByteArrayList, lines);
    QFETCH(int, active);
    QFETCH(QString, serverShows);
    QFETCH(QString, aShows);
    QFETCH(QString, bShows);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, bMembers);

    Session session;
    QVERIFY(session.ok());
    session.activate(active);
    for (const QByteArray& line : lines)
        FakeConnection::receive(line.toStdString());

    QCOMPARE(serverPaneText(), serverShows);
    QCOMPARE(paneText(session.a), aShows);
    QCOMPARE(paneText(session.b), bShows);
    QCOMPARE(QByteArray::fromStdString(session.connection->takeSent()), sent);
    QCOMPARE(members(session.b), bMembers);
    QCOMPARE(members(session.a), QStringList());
}

void TestDispatcher::namesReply_data() {
    QTest::addColumn<QByteArrayList>("reads"); // each one written and read on its own
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("shown");

    const QByteArray end = ":srv 366 me #c :End of /NAMES list.\r\n";
    QTest::newRow("one read") << QByteArrayList{":srv 353 me = #c :me bob\r\n" + end}
                              << QStringList{"@X", "bob", "me"} << QString();
    QTest::newRow("split over reads")
        << QByteArrayList{":srv 353 me = #c :me @o", "p +v\r\n:srv 36", "6 me #c :End\r\n"}
        << QStringList{"@op", "@X", "+v", "me"} << QString();
    QTest::newRow("@X in the middle") << QByteArrayList{":srv 353 me = #c :zed @X bob\r\n" + end}
                                      << QStringList{"@X", "bob", "zed"} << QString();
    QTest::newRow("no names") << QByteArrayList{end} << QStringList{"@X"} << QString();
    QTest::newRow("gbk name shown decoded")
        << QByteArrayList{":srv 353 me = #c :me \xC4\xE3\r\n" + end}
        << QStringList{"@X", "me", QStringLiteral("你")} << QString();
    QTest::newRow("several names lines")
        << QByteArrayList{":srv 353 me = #c :a b\r\n", ":srv 353 me @ #c :c d\r\n" + end}
        << QStringList{"@X", "a", "b", "c", "d"} << QString();
    QTest::newRow("other channel left out")
        << QByteArrayList{":srv 353 me = #d :dan\r\n:srv 353 me = #C :cat\r\n" + end}
        << QStringList{"@X", "cat"} << QString();
    QTest::newRow("a second reply replaces the first")
        << QByteArrayList{":srv 353 me = #c :ann bob\r\n" + end, ":srv 353 me = #c :cy\r\n" + end}
        << QStringList{"@X", "cy"} << QString();
    QTest::newRow("message holding NAMES is no reply")
        << QByteArrayList{":bob!u@h PRIVMSG #c :the NAMES\r\n", ":srv 353 me = #c :bob\r\n" + end}
        << QStringList{"@X", "bob"} << QStringLiteral(" <bob>>> the NAMES\n");
}

void TestDispatcher::namesReply() {
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, listed);
    QFETCH(QString, shown);

    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    CIRCRView* channel = openChannelWindow(" #c");
    FakeConnection::receive(":me!u@h JOIN :#c\r\n");
    channel->m_wndOutput->clear();
    channel->SetMembers({"old"});
    for (const QByteArray& read : reads) {
        connection.serverSends(read.toStdString());
        QVERIFY(connection.waitUntilRead()); // this read is taken before the next one comes
    }
    QVERIFY(waitUntil([&] { return members(channel) == listed; }));
    // A pane writes what it was given a moment later, in one go.
    QVERIFY(waitUntil([&] { return paneText(channel) == shown; }));
    QCOMPARE(paneText(channel), shown);
}

void TestDispatcher::linesOfOneReadAreEachHandled() {
    // A PING behind a message in the same read is answered; each message is shown on its own.
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    CIRCRView* a = openChannelWindow(" #a");
    CIRCRView* b = openChannelWindow(" #b");
    activate(server);
    connection.serverSends(":x!u@h PRIVMSG #a :one\r\nPING :tok\r\n:y!u@h PRIVMSG #b :two\r\n"
                           ":z!u@h PRIVMSG #z :three\r\n");
    QCOMPARE(connection.waitForSent("PONG :tok\r\n"), std::string("PONG :tok\r\n"));
    QVERIFY(waitUntil([&] { return !serverPaneText().isEmpty(); }));
    QCOMPARE(paneText(a), QStringLiteral(" <x>>> one\n"));
    QCOMPARE(paneText(b), QStringLiteral(" <y>>> two\n"));
    QCOMPARE(serverPaneText(), QStringLiteral(" <z>>> three\n"));
}

void TestDispatcher::joinReplyInWordsThenNamesThenGreeting() {
    Joining joining("#c");
    QVERIFY(joining.ok());
    FakeConnection& connection = *joining.connection;
    CIRCRView* window = joining.window;
    QCOMPARE(window->m_strChannel, QStringLiteral("#c"));
    QCOMPARE(frame()->GetActiveView(), window);
    // Nothing is waited for: NAMES goes out only once the reply to the JOIN is in.
    QCOMPARE(connection.takeSent(), std::string("JOIN #c\r\n"));

    const std::string reply = ":me!u@h JOIN :#c\r\n"
                              ":srv 332 me #c :the topic\r\n"
                              ":srv 353 me = #c :me @bob\r\n"
                              ":srv 366 me #c :End of /NAMES list.\r\n"
                              "PING :tok\r\n";
    connection.serverSends(reply);
    QCOMPARE(connection.waitForSent("PONG :tok\r\nNAMES #c\r\n"),
             std::string("PONG :tok\r\nNAMES #c\r\n"));
    // The reply in words, once; the names fill the list. The PING in the same read is no
    // part of the reply: answered, and dispatched as any PING (shown nowhere).
    QCOMPARE(paneText(window), QStringLiteral("me 加入了 #c\n#c 的话题：the topic\n"));
    QCOMPARE(members(window), (QStringList{"@bob", "@X", "me"}));
    QCOMPARE(serverPaneText(), QString());

    // The reply to NAMES refills the list; then the greeting goes to the channel.
    connection.serverSends(":srv 353 me = #c :me @bob carl\r\n:srv 366 me #c :End\r\n");
    const std::string greeting =
        "PRIVMSG #c :" + kPrefix.toStdString() + irc::kChannelGreeting + "\r\n";
    QCOMPARE(connection.waitForSent(greeting), greeting);
    QCOMPARE(members(window), (QStringList{"@bob", "@X", "carl", "me"}));
    QCOMPARE(std::string(irc::kChannelGreeting), std::string("hello,I'm clever Dick,Glad to see "
                                                             "all!You can ask me any question,"
                                                             "format:My name,Question."));

    // Later reads are dispatched as usual; a later names reply sends no second greeting.
    connection.serverSends(":bob!u@h PRIVMSG #c :hi\r\n:srv 366 me #c :End\r\n");
    QVERIFY(waitUntil([&] { return paneText(window).endsWith(QStringLiteral(" <bob>>> hi\n")); }));
    QVERIFY(waitUntil([&] { return members(window) == QStringList{"@X"}; }));
    QCOMPARE(connection.takeSent(), std::string());
}

void TestDispatcher::joinsInARowTakeTheFollowingReads() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    type(server->m_wndInput, QStringLiteral("/join #a"));
    CIRCRView* a = newestChannelWindow();
    type(server->m_wndInput, QStringLiteral("/join #b"));
    CIRCRView* b = newestChannelWindow();
    QVERIFY(a && b && a != b);
    QCOMPARE(connection.takeSent(), std::string("JOIN #a\r\nJOIN #b\r\n"));

    connection.serverSends(":me!u@h JOIN :#a\r\n");
    QVERIFY(waitUntil([&] { return !paneText(a).isEmpty(); }));
    connection.serverSends(":me!u@h JOIN :#b\r\n");
    QVERIFY(waitUntil([&] { return !paneText(b).isEmpty(); }));
    QCOMPARE(paneText(a), QStringLiteral("me 加入了 #a\n"));
    QCOMPARE(paneText(b), QStringLiteral("me 加入了 #b\n"));
    QCOMPARE(connection.waitForSent("NAMES #a\r\nNAMES #b\r\n"),
             std::string("NAMES #a\r\nNAMES #b\r\n"));
}

void TestDispatcher::forwardedJoinGoesOnInTheSameWindow() {
    Joining joining("#a");
    QVERIFY(joining.ok());
    FakeConnection& connection = *joining.connection;
    CIRCRView* window = joining.window;
    QCOMPARE(connection.takeSent(), std::string("JOIN #a\r\n"));
    const int windows = channelWindowCount();

    // The server sends the join on to ##a; its JOIN may come in a later read.
    connection.serverSends(":srv 470 me #a ##a :Forwarding to another channel\r\n");
    QVERIFY(connection.waitUntilRead());
    connection.serverSends(":me!u@h JOIN :##a\r\n:srv 353 me = ##a :me bob\r\n"
                           ":srv 366 me ##a :End\r\n");
    QCOMPARE(connection.waitForSent("NAMES ##a\r\n"), std::string("NAMES ##a\r\n"));
    const QString forward = QStringLiteral(":srv 470 me #a ##a :Forwarding to another channel\n");
    QVERIFY(waitUntil([&] { return !paneText(window).endsWith(forward); }));
    QCOMPARE(paneText(window), forward + QStringLiteral("me 加入了 ##a\n"));
    QCOMPARE(window->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - ##a"));
    QCOMPARE(members(window), (QStringList{"@X", "bob", "me"}));
    QCOMPARE(channelWindowCount(), windows);
    QCOMPARE(serverPaneText(), forward);
    // Its traffic comes to this window, and closing it leaves ##a.
    connection.serverSends(":bob!u@h PRIVMSG ##a :hi\r\n");
    QVERIFY(waitUntil([&] { return paneText(window).endsWith(QStringLiteral(" <bob>>> hi\n")); }));
    connection.takeSent();
    window->parentWidget()->close();
    QCOMPARE(connection.waitForSent("PART ##a\r\n"), std::string("PART ##a\r\n"));
}

void TestDispatcher::joinRepliesFindTheirWindowsInAnyRead() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    server->m_wndInput->setText(QStringLiteral("/join #a,#b,#c,#shut"));
    QTest::keyClick(server->m_wndInput, Qt::Key_Return);
    QCOMPARE(connection.takeSent(), std::string("JOIN #a,#b,#c,#shut\r\n"));
    CIRCRView* a = frame()->Irc()->FindChannelWindow("#a");
    CIRCRView* b = frame()->Irc()->FindChannelWindow("#b");
    CIRCRView* c = frame()->Irc()->FindChannelWindow("#c");
    CIRCRView* shut = frame()->Irc()->FindChannelWindow("#shut");
    QVERIFY(a && b && c && shut);
    QCOMPARE(channelWindowCount(), 4);

    // Other traffic first, then only #b answered: #b alone goes on to its names.
    connection.serverSends(":x!u@h PRIVMSG #elsewhere :hi\r\n"
                           ":me!u@h JOIN :#b\r\n"
                           ":srv 332 me #b :topic of b\r\n"
                           ":srv 353 me = #b :me @bob\r\n"
                           ":srv 366 me #b :End of /NAMES list.\r\n");
    QCOMPARE(connection.waitForSent("NAMES #b\r\n"), std::string("NAMES #b\r\n"));
    QVERIFY(connection.waitUntilRead());
    // The rest in one read, the refusal first and #c before #a's names are over.
    connection.serverSends(":srv 473 me #shut :Cannot join channel (+i)\r\n"
                           ":me!u@h JOIN :#a\r\n"
                           ":me!u@h JOIN :#c\r\n"
                           ":srv 353 me = #a :me carl\r\n"
                           ":srv 366 me #a :End of /NAMES list.\r\n"
                           ":srv 366 me #c :End of /NAMES list.\r\n");
    QCOMPARE(connection.waitForSent("NAMES #a\r\nNAMES #c\r\n"),
             std::string("NAMES #a\r\nNAMES #c\r\n"));
    QCOMPARE(paneText(a), QStringLiteral("me 加入了 #a\n"));
    QCOMPARE(paneText(b), QStringLiteral("me 加入了 #b\n#b 的话题：topic of b\n"));
    QCOMPARE(paneText(c), QStringLiteral("me 加入了 #c\n"));
    QCOMPARE(members(a), (QStringList{"@X", "carl", "me"}));
    QCOMPARE(members(b), (QStringList{"@bob", "@X", "me"}));
    // The refusal is said in words in the refused window, once, and not raw in the server
    // window.
    QCOMPARE(paneText(shut), QStringLiteral("无法加入 #shut：只有受到邀请才能加入\n"));
    QVERIFY2(!serverPaneText().contains(QStringLiteral(" 473 ")), qPrintable(serverPaneText()));
    QVERIFY(serverPaneText().contains(QStringLiteral(" <x>>> hi\n")));

    // Each joined channel is greeted once its names have come; the refused one never is,
    // not even when a names reply of it comes by.
    connection.serverSends(":srv 366 me #c :End\r\n:srv 366 me #shut :End\r\n"
                           ":srv 366 me #a :End\r\n:srv 366 me #b :End\r\n");
    const std::string greeting = kPrefix.toStdString() + irc::kChannelGreeting + "\r\n";
    const std::string greetings =
        "PRIVMSG #c :" + greeting + "PRIVMSG #a :" + greeting + "PRIVMSG #b :" + greeting;
    QCOMPARE(connection.waitForSent(greetings), greetings);
    connection.serverSends(":srv 366 me #a :End\r\n:srv 366 me #shut :End\r\nPING :more\r\n");
    QCOMPARE(connection.waitForSent("PONG :more\r\n"), std::string("PONG :more\r\n"));
    QVERIFY(connection.waitUntilRead());
    QVERIFY(waitUntil([] { return IrcTestAccess::pendingLines(*channeltest::connection()) == 0; }));
    QCOMPARE(connection.takeSent(), std::string());
}

void TestDispatcher::newestWindowOfAChannelTakesItsTraffic() {
    Session session;
    QVERIFY(session.ok());
    CIRCRView* second = openChannelWindow(" #a");
    QVERIFY(second);
    FakeConnection::receive(":bob!u@h PRIVMSG #a :to the newest\r\n");
    QCOMPARE(paneText(second), QStringLiteral(" <bob>>> to the newest\n"));
    QCOMPARE(paneText(session.a), QString());
    // Once it has closed, the older one takes it again.
    QPointer<CIRCRView> gone = second;
    second->parentWidget()->close();
    QVERIFY(waitUntil([&] { return gone.isNull(); }));
    FakeConnection::receive(":bob!u@h PRIVMSG #a :back\r\n");
    QCOMPARE(paneText(session.a), QStringLiteral(" <bob>>> back\n"));
}

void TestDispatcher::privateMessagesOpenTheSendersWindow() {
    Session session;
    QVERIFY(session.ok());
    session.activate(WindowAActive);
    FakeConnection::receive(":bob!u@h PRIVMSG me :psst\r\n");
    CIRCRView* bob = frame()->Irc()->FindPrivateWindow("bob");
    QVERIFY(bob);
    QCOMPARE(bob->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - bob"));
    QCOMPARE(paneText(bob), QStringLiteral(" <bob>>> psst\n"));
    // It opens behind the window the user is in.
    QCOMPARE(frame()->GetActiveView(), session.a);
    QCOMPARE(paneText(session.a), QString());
    QCOMPARE(serverPaneText(), QString());
    // The same window takes the next one, in another case too; it follows a rename.
    FakeConnection::receive(":BOB!u@h PRIVMSG me :again\r\n");
    FakeConnection::receive(":bob!u@h NICK :rob\r\n");
    FakeConnection::receive(":rob!u@h PRIVMSG me :renamed\r\n");
    QCOMPARE(frame()->Irc()->FindPrivateWindow("rob"), bob);
    QCOMPARE(bob->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - rob"));
    QVERIFY(paneText(bob).startsWith(QStringLiteral(" <bob>>> psst\n <BOB>>> again\n")));
    QVERIFY(paneText(bob).endsWith(QStringLiteral(" <rob>>> renamed\n")));
}

void TestDispatcher::quitAndRenameShownInAnOpenPrivateWindow() {
    Session session;
    QVERIFY(session.ok());
    FakeConnection::receive(":bob!u@h PRIVMSG me :psst\r\n");
    CIRCRView* bob = frame()->Irc()->FindPrivateWindow("bob");
    QVERIFY(bob);
    const int windows = channelWindowCount();
    // bob is in #a too: the words go to both places; the window follows the rename.
    FakeConnection::receive(":srv 353 me = #a :me bob\r\n");
    FakeConnection::receive(":srv 366 me #a :End\r\n");
    FakeConnection::receive(":bob!u@h NICK :rob\r\n");
    QCOMPARE(paneText(bob), QStringLiteral(" <bob>>> psst\nbob 改名为 rob\n"));
    QCOMPARE(paneText(session.a), QStringLiteral("bob 改名为 rob\n"));
    QCOMPARE(bob->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - rob"));
    FakeConnection::receive(":ROB!u@h QUIT :gone\r\n");
    QCOMPARE(paneText(bob), QStringLiteral(" <bob>>> psst\nbob 改名为 rob\nROB 退出 (gone)\n"));
    QVERIFY(paneText(session.a).endsWith(QStringLiteral("\nROB 退出 (gone)\n")));
    // Nobody else's quit or rename opens a window or reaches the server window.
    FakeConnection::receive(":zed!u@h NICK :zed2\r\n");
    FakeConnection::receive(":zed2!u@h QUIT :x\r\n");
    QCOMPARE(channelWindowCount(), windows);
    QCOMPARE(serverPaneText(), QString());
    QCOMPARE(paneText(session.b), QString());
}

void TestDispatcher::windowsFollowTheServersCaseRules_data() {
    QTest::addColumn<QString>("support"); // the 005 line's CASEMAPPING token, if any
    QTest::addColumn<bool>(
        "sameWindow"); // "a[" and "a{" are one nickname, "#x[" and "#x{" one channel
    QTest::newRow("no CASEMAPPING (rfc1459)") << QString() << true;
    QTest::newRow("rfc1459") << QStringLiteral("CASEMAPPING=rfc1459") << true;
    QTest::newRow("ascii") << QStringLiteral("CASEMAPPING=ascii") << false;
}

void TestDispatcher::windowsFollowTheServersCaseRules() {
    QFETCH(QString, support);
    QFETCH(bool, sameWindow);
    Session session;
    QVERIFY(session.ok());
    if (!support.isEmpty()) {
        FakeConnection::receive(":srv 005 me " + support.toStdString() +
                                " :are supported by this server\r\n");
    }
    FakeConnection::receive(":a[!u@h PRIVMSG me :one\r\n");
    CIRCRView* first = frame()->Irc()->FindPrivateWindow("a[");
    QVERIFY(first);
    FakeConnection::receive(":a{!u@h PRIVMSG me :two\r\n");
    CIRCRView* second = frame()->Irc()->FindPrivateWindow("a{");
    QVERIFY(second);
    QCOMPARE(second == first, sameWindow);
    QCOMPARE(paneText(first).contains(QStringLiteral(" <a{>>> two\n")), sameWindow);

    CIRCRView* channel = openChannelWindow("#x[");
    QVERIFY(channel);
    QCOMPARE(frame()->Irc()->FindChannelWindow("#x{") == channel, sameWindow);
}

void TestDispatcher::nonAsciiChannelsFindTheirWindow_data() {
    QTest::addColumn<bool>("utf8");       // the connection's encoding: UTF-8, else GBK
    QTest::addColumn<QString>("typed");   // the channel as joined
    QTest::addColumn<QByteArray>("wire"); // the channel as the server names it in its lines
    // Read by the rule for received text, these bytes would be "#ȫ": not the window's channel.
    QTest::newRow("gbk that is also valid utf-8")
        << false << QStringLiteral("#全") << QByteArray("#\xC8\xAB");
    // The server folds the bytes: 0x5B and 0x7B ("[" and "{") as trail bytes too.
    QTest::newRow("gbk in the server's other case")
        << false << QStringLiteral("#乕") << QByteArray("#\x81\x7B");
    QTest::newRow("utf-8") << true << QStringLiteral("#中文")
                           << QByteArray("#\xE4\xB8\xAD\xE6\x96\x87");
}

void TestDispatcher::nonAsciiChannelsFindTheirWindow() {
    QFETCH(bool, utf8);
    QFETCH(QString, typed);
    QFETCH(QByteArray, wire);
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection fake(server);
    FakeConnection::setEncoding(utf8 ? irc::TextEncoding::Utf8 : irc::TextEncoding::Gbk);
    type(server->m_wndInput, QStringLiteral("/join ") + typed);
    CIRCRView* window = newestChannelWindow();
    QVERIFY(window);
    QCOMPARE(window->m_strChannel, typed);
    const int windows = channelWindowCount();

    const std::string channel = wire.toStdString();
    FakeConnection::receive(":me!u@h JOIN :" + channel + "\r\n");
    FakeConnection::receive(":bob!u@h PRIVMSG " + channel + " :hello there\r\n");
    QVERIFY2(paneText(window).contains(QStringLiteral("hello there")),
             qPrintable(paneText(window)));
    QVERIFY(!serverPaneText().contains(QStringLiteral("hello there")));
    QCOMPARE(channelWindowCount(), windows);
    QCOMPARE(frame()->Irc()->FindChannelWindow(connection()->Name(channel)), window);
}

ORNEX_GUI_TEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
