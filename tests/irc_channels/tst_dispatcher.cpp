// The dispatcher of incoming traffic on a connection without network: where each line is
// shown and what is sent back, with two channel windows open; names replies; the reply to a
// JOIN; bursts and the names refresh that ends them.
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcDispatcher.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

using namespace channeltest;
using testsupport::waitUntil;

namespace {

enum Active { ServerActive, WindowAActive, WindowBActive };

const QString kJoined = QStringLiteral("  加入");
const QString kQuit = QStringLiteral("  退出频道\n");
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
    void joinReplyShownRawThenNamesThenGreeting();
    void joinsInARowTakeTheFollowingReads();
    void burstKeepsItsFirstActiveView();
    void closedBurstViewFallsBackToServerWindow();
    void burstEndRefreshesNamesOfItsView();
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
    const QStringList noList;
    auto row = [](const char* name, QByteArrayList lines, Active active) -> QTestData& {
        return QTest::newRow(name) << lines << int(active);
    };

    // A channel's messages and joins go to its own window, whichever window is active.
    row("message to a, server active", {":bob!u@h PRIVMSG #a :hi\r\n"}, ServerActive)
        << none << " <bob>>> hi\n"
        << none << QByteArray() << noList << true;
    row("message to b, a active", {":bob!u@h PRIVMSG #b :hi\r\n"}, WindowAActive)
        << none << none << " <bob>>> hi\n"
        << QByteArray() << noList << true;
    row("channel in other case", {":bob!u@h PRIVMSG #A :wow! really\r\n"}, WindowBActive)
        << none << " <bob>>> wow! really\n"
        << none << QByteArray() << noList << true;
    row("join of b, server active", {":carl!u@h JOIN :#b\r\n"}, ServerActive)
        << none << none << "carl" + kJoined + "#b\n"
        << QByteArray() << noList << true;
    row("message holding NAMES", {":bob!u@h PRIVMSG #a :list the NAMES\r\n"}, WindowBActive)
        << none << " <bob>>> list the NAMES\n"
        << none << QByteArray() << noList << true;
    row("addressed message", {":bob!u@h PRIVMSG #a :me,what is x?\r\n"}, WindowAActive)
        << none << " <bob>>> me,what is x?\n"
        << none << QByteArray() << noList << true;

    // The rest goes to V when it is a channel window, else raw to the server window.
    row("channel without window, a active", {":bob!u@h PRIVMSG #z :hi\r\n"}, WindowAActive)
        << none << " <bob>>> hi\n"
        << none << QByteArray() << noList << true;
    row("channel without window, server active", {":bob!u@h PRIVMSG #z :hi\r\n"}, ServerActive)
        << ":bob!u@h PRIVMSG #z :hi\n"
        << none << none << QByteArray() << noList << true;
    row("private message, b active", {":bob!u@h PRIVMSG me :psst\r\n"}, WindowBActive)
        << none << none << " <bob>>> psst\n"
        << QByteArray() << noList << true;
    row("private message, server active", {":bob!u@h PRIVMSG me :psst\r\n"}, ServerActive)
        << ":bob!u@h PRIVMSG me :psst\n"
        << none << none << QByteArray() << noList << true;
    row("quit, a active", {":bob!u@h QUIT :bye\r\n"}, WindowAActive)
        << none << "bob" + kQuit << none << QByteArray() << noList << true;
    row("quit, server active", {":bob!u@h QUIT :bye\r\n"}, ServerActive)
        << ":bob!u@h QUIT :bye\n"
        << none << none << QByteArray() << noList << true;
    row("part, a active", {":bob!u@h PART #a\r\n"}, WindowAActive)
        << none << none << none << QByteArray() << noList << true;
    row("numeric, server active", {":srv 372 me :- motd\r\n"}, ServerActive)
        << ":srv 372 me :- motd\n"
        << none << none << QByteArray() << noList << true;
    row("gbk text", {":bob!u@h PRIVMSG #b :\xC4\xE3\xBA\xC3\r\n"}, ServerActive)
        << none << none << QStringLiteral(" <bob>>> 你好\n") << QByteArray() << noList << true;

    // A PING was answered by the socket when its line was framed: the dispatcher shows and
    // sends nothing for it, whatever is active. Lines that are not from the server are
    // ignored.
    row("ping, server active", {"PING :abc\r\n"}, ServerActive)
        << none << none << none << QByteArray() << noList << true;
    row("ping with prefix, a active", {":srv PING :abc\r\n"}, WindowAActive)
        << none << none << none << QByteArray() << noList << true;
    row("notice auth", {"NOTICE AUTH :x\r\n"}, ServerActive)
        << none << none << none << QByteArray() << noList << true;
    row("empty line", {"\r\n"}, ServerActive)
        << none << none << none << QByteArray() << noList << true;

    // Names replies fill their channel's list, show nothing and start no burst.
    row("names reply of b",
        {":srv 353 me = #b :me @X +bob\r\n", ":srv 366 me #b :End of /NAMES list.\r\n"},
        WindowAActive)
        << none << none << none << QByteArray() << QStringList{"+bob", "@X", "me"} << false;
    row("names reply of a channel without window",
        {":srv 353 me = #z :me bob\r\n", ":srv 366 me #z :End of /NAMES list.\r\n"}, ServerActive)
        << none << none << none << QByteArray() << noList << false;
    // Prefix without "!", and a malformed message: nothing that breaks.
    row("message without text", {":bob!u@h PRIVMSG #a\r\n"}, WindowAActive)
        << none << none << none << QByteArray() << noList << true;
    row("prefix without user", {":srv.example PRIVMSG #a :notice\r\n"}, ServerActive)
        << none << " <srv.example>>> notice\n"
        << none << QByteArray() << noList << true;
}

void TestDispatcher::line() {
    QFETCH(QByteArrayList, lines);
    QFETCH(int, active);
    QFETCH(QString, serverShows);
    QFETCH(QString, aShows);
    QFETCH(QString, bShows);
    QFETCH(QByteArray, sent);
    QFETCH(QStringList, bMembers);
    QFETCH(bool, burst);

    Session session;
    QVERIFY(session.ok());
    session.activate(active);
    for (const QByteArray& line : lines)
        dispatcher()->DispatchLine(line.toStdString());

    QCOMPARE(serverPaneText(), serverShows);
    QCOMPARE(paneText(session.a), aShows);
    QCOMPARE(paneText(session.b), bShows);
    QCOMPARE(QByteArray::fromStdString(session.connection->takeSent()), sent);
    QCOMPARE(members(session.b), bMembers);
    QCOMPARE(members(session.a), QStringList());
    QCOMPARE(dispatcher()->InBurst(), burst);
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
        << QStringList{"+v", "@op", "@X", "me"} << QString();
    QTest::newRow("@X in the middle") << QByteArrayList{":srv 353 me = #c :zed @X bob\r\n" + end}
                                      << QStringList{"@X", "bob", "zed"} << QString();
    QTest::newRow("no names") << QByteArrayList{end} << QStringList{"@X"} << QString();
    QTest::newRow("several names lines")
        << QByteArrayList{":srv 353 me = #c :a b\r\n", ":srv 353 me @ #c :c d\r\n" + end}
        << QStringList{"@X", "a", "b", "c", "d"} << QString();
    QTest::newRow("other channel left out")
        << QByteArrayList{":srv 353 me = #d :dan\r\n:srv 353 me = #C :cat\r\n" + end}
        << QStringList{"@X", "cat"} << QString();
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
    channel->SetMembers({"old"});
    for (const QByteArray& read : reads) {
        connection.serverSends(read.toStdString());
        QVERIFY(connection.waitUntilRead()); // this read is taken before the next one comes
    }
    QVERIFY(waitUntil([&] { return members(channel) == listed; }));
    QCOMPARE(paneText(channel), shown);
    QCOMPARE(serverPaneText(), QString());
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
    QCOMPARE(serverPaneText(), QStringLiteral(":z!u@h PRIVMSG #z :three\n"));
}

void TestDispatcher::joinReplyShownRawThenNamesThenGreeting() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    frame()->Irc()->JoinChannel(" #c");
    CIRCRView* window = newestChannelWindow();
    QVERIFY(window);
    QCOMPARE(window->m_strChannel, std::string(" #c"));
    QCOMPARE(frame()->GetActiveView(), window);
    // Nothing is waited for: NAMES goes out only once the reply to the JOIN is in.
    QCOMPARE(connection.takeSent(), std::string("JOIN  #c\r\n"));

    const std::string reply = ":me!u@h JOIN :#c\r\n"
                              ":srv 353 me = #c :me @bob\r\n"
                              ":srv 366 me #c :End of /NAMES list.\r\n"
                              "PING :tok\r\n";
    connection.serverSends(reply);
    QCOMPARE(connection.waitForSent("PONG :tok\r\nNAMES  #c\r\n"),
             std::string("PONG :tok\r\nNAMES  #c\r\n"));
    // The reply raw, once: not dispatched again as a join notice. The PING in the same read
    // is no part of the reply: answered, and dispatched as any PING (shown nowhere).
    QCOMPARE(paneText(window), QStringLiteral(":me!u@h JOIN :#c\n:srv 353 me = #c :me @bob\n"
                                              ":srv 366 me #c :End of /NAMES list.\n"));
    QCOMPARE(members(window), (QStringList{"@bob", "@X", "me"}));
    QCOMPARE(serverPaneText(), QString());

    // The reply to NAMES refills the list; then the greeting goes to the channel.
    connection.serverSends(":srv 353 me = #c :me @bob carl\r\n:srv 366 me #c :End\r\n");
    const std::string greeting =
        "PRIVMSG  #c :" + kPrefix.toStdString() + kChannelGreeting + "\r\n";
    QCOMPARE(connection.waitForSent(greeting), greeting);
    QCOMPARE(members(window), (QStringList{"@bob", "@X", "carl", "me"}));
    QCOMPARE(std::string(kChannelGreeting), std::string("hello,I'm clever Dick,Glad to see "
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
    frame()->Irc()->JoinChannel(" #a");
    CIRCRView* a = newestChannelWindow();
    frame()->Irc()->JoinChannel(" #b");
    CIRCRView* b = newestChannelWindow();
    QVERIFY(a && b && a != b);
    QCOMPARE(connection.takeSent(), std::string("JOIN  #a\r\nJOIN  #b\r\n"));

    connection.serverSends(":me!u@h JOIN :#a\r\n");
    QVERIFY(waitUntil([&] { return !paneText(a).isEmpty(); }));
    connection.serverSends(":me!u@h JOIN :#b\r\n");
    QVERIFY(waitUntil([&] { return !paneText(b).isEmpty(); }));
    QCOMPARE(paneText(a), QStringLiteral(":me!u@h JOIN :#a\n"));
    QCOMPARE(paneText(b), QStringLiteral(":me!u@h JOIN :#b\n"));
    QCOMPARE(connection.waitForSent("NAMES  #a\r\nNAMES  #b\r\n"),
             std::string("NAMES  #a\r\nNAMES  #b\r\n"));
}

void TestDispatcher::burstKeepsItsFirstActiveView() {
    Session session;
    QVERIFY(session.ok());
    session.activate(WindowAActive);
    dispatcher()->DispatchLine(":bob!u@h QUIT :bye\r\n");
    QCOMPARE(dispatcher()->BurstView(), session.a);
    // Activating another window during the burst does not move its traffic.
    session.activate(WindowBActive);
    dispatcher()->DispatchLine(":carl!u@h QUIT :bye\r\n");
    QCOMPARE(paneText(session.a), "bob" + kQuit + "carl" + kQuit);
    QCOMPARE(paneText(session.b), QString());
}

void TestDispatcher::closedBurstViewFallsBackToServerWindow() {
    Session session;
    QVERIFY(session.ok());
    session.activate(WindowAActive);
    dispatcher()->DispatchLine(":bob!u@h QUIT :bye\r\n");
    QPointer<CIRCRView> a = session.a;
    a->parentWidget()->close();
    QVERIFY(waitUntil([&] { return a.isNull(); }));
    QVERIFY(dispatcher()->InBurst());
    QCOMPARE(dispatcher()->BurstView(), nullptr);
    dispatcher()->DispatchLine(":carl!u@h QUIT :bye\r\n");
    dispatcher()->DispatchLine(":dan!u@h PRIVMSG #b :still here\r\n");
    QCOMPARE(serverPaneText(), QStringLiteral(":carl!u@h QUIT :bye\n"));
    QCOMPARE(paneText(session.b), QStringLiteral(" <dan>>> still here\n"));
    // Its burst ends without a names refresh.
    QVERIFY(waitUntil([] { return !dispatcher()->InBurst(); }));
    QCOMPARE(session.connection->takeSent(), std::string());
}

void TestDispatcher::burstEndRefreshesNamesOfItsView() {
    Session session;
    QVERIFY(session.ok());
    session.activate(WindowAActive);
    session.connection->serverSends(":bob!u@h PRIVMSG #b :hi\r\n");
    QVERIFY(waitUntil([&] { return dispatcher()->InBurst(); }));
    QTest::qWait(IrcDispatcher::kBurstQuietMs / 2);
    session.connection->serverSends("PING :keep\r\n"); // every line prolongs the burst
    QCOMPARE(session.connection->waitForSent("PONG :keep\r\n"), std::string("PONG :keep\r\n"));
    QTest::qWait(IrcDispatcher::kBurstQuietMs * 3 / 4);
    QVERIFY(dispatcher()->InBurst());
    QCOMPARE(session.connection->takeSent(), std::string());

    // Three seconds after the last line: V (window a, whatever is active now) asks for names.
    session.activate(ServerActive);
    QCOMPARE(session.connection->waitForSent("NAMES  #a\r\n"), std::string("NAMES  #a\r\n"));
    QVERIFY(!dispatcher()->InBurst());
    // The reply fills the list and starts no burst of its own: no second refresh.
    session.connection->serverSends(":srv 353 me = #a :me bob\r\n:srv 366 me #a :End\r\n");
    QVERIFY(waitUntil([&] { return members(session.a) == QStringList{"@X", "bob", "me"}; }));
    QVERIFY(!dispatcher()->InBurst());
    QTest::qWait(IrcDispatcher::kBurstQuietMs + 500);
    QCOMPARE(session.connection->takeSent(), std::string());
}

ORNEX_GUI_TEST_MAIN(TestDispatcher)
#include "tst_dispatcher.moc"
