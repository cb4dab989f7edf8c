// Joining several channels with one line against a real ngircd, a join the server refuses,
// and a private window that follows its user's rename and quit. bob, a second client, owns
// the channels and watches what the program sends. The steps build on each other.
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "ChatTexts.h"
#include "GuiTestMain.h"
#include "IrcRouter.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

CIRCRView* channelWindow(const char* channel) {
    return frame()->Irc()->FindChannelWindow(channel);
}

// Lines client has received from the program ("dick") that contain text.
long countFromDick(const IrcTestClient& client, const std::string& text) {
    const std::vector<std::string>& lines = client.received();
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.rfind(":dick!", 0) == 0 && line.find(text) != std::string::npos;
    });
}

std::string greetingIn(const std::string& channel) {
    return " PRIVMSG " + channel + " :" + kSaidPrefix + irc::kChannelGreeting + "\r\n";
}

} // namespace

class TestJoinsNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void oneLineJoinsThreeChannelsEachInItsWindow();
    void refusedJoinSaysWhyAndGreetsNobodyTheOtherJoins();
    void privateWindowFollowsRenameAndQuit();

private:
    // What the program sent before now has been answered: bob sees a line typed in #a, and
    // the program sees bob's reply to it.
    bool roundTrip(const std::string& word);

    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
};

void TestJoinsNgircd::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));

    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    for (const char* channel : {"#a", "#b", "#c", "#d", "#shut"})
        QVERIFY(m_bob->join(channel));
    m_bob->sendLine("TOPIC #b :all about b");
    QVERIFY(m_bob->waitForText("TOPIC #b :all about b"));
    m_bob->sendLine("MODE #shut +i");
    QVERIFY(m_bob->waitForText("MODE #shut +i"));

    // No questions go to the answer service here.
    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("dick"), false, &why),
             qPrintable(why));
    QVERIFY(
        waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
}

void TestJoinsNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

bool TestJoinsNgircd::roundTrip(const std::string& word) {
    CIRCRView* a = channelWindow("#a");
    if (!a)
        return false;
    activate(a);
    type(a->m_wndInput, QString::fromStdString(word));
    if (!m_bob->waitForText(" PRIVMSG #a :" + kSaidPrefix + word + "\r\n")) {
        qWarning("bob did not see %s", word.c_str());
        return false;
    }
    m_bob->sendLine("PRIVMSG #a :got " + word);
    return waitUntil([&] {
        return paneText(a).endsWith(QString::fromStdString(" <bob>>> got " + word + "\n"));
    });
}

void TestJoinsNgircd::oneLineJoinsThreeChannelsEachInItsWindow() {
    type(serverView()->m_wndInput, QStringLiteral("/join #a,#b,#c"));
    QCOMPARE(channelWindowCount(), 3);
    CIRCRView* a = channelWindow("#a");
    CIRCRView* b = channelWindow("#b");
    CIRCRView* c = channelWindow("#c");
    QVERIFY(a && b && c);
    QCOMPARE(b->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - #b"));

    // Each window its own join, topic and members.
    for (CIRCRView* window : {a, b, c}) {
        const QString channel = window->m_strChannel;
        QVERIFY(waitUntil([&] {
            return paneText(window).startsWith(QStringLiteral("dick 加入了 ") + channel + "\n");
        }));
        QVERIFY(waitUntil([&] { return members(window) == QStringList{"@bob", "@X", "dick"}; }));
    }
    QVERIFY(waitUntil([&] {
        return paneText(b).contains(QStringLiteral("\n#b 的话题：all about b\n话题由 bob 设置于 "));
    }));
    QVERIFY(!paneText(a).contains(QStringLiteral("话题")));
    QVERIFY(!paneText(c).contains(QStringLiteral("#b")));
    QVERIFY(!serverPaneText().contains(QStringLiteral("JOIN")));

    // bob sees the program join each channel and greet each once.
    for (const char* channel : {"#a", "#b", "#c"}) {
        QVERIFY(waitUntil([&] { return countFromDick(*m_bob, greetingIn(channel)) == 1; }));
        QCOMPARE(countFromDick(*m_bob, std::string(" JOIN :") + channel + "\r\n"), 1L);
    }
    QVERIFY(roundTrip("first"));
    for (const char* channel : {"#a", "#b", "#c"})
        QCOMPARE(countFromDick(*m_bob, greetingIn(channel)), 1L);
    QVERIFY(!serverPaneText().contains(QStringLiteral(" 404 ")));
}

void TestJoinsNgircd::refusedJoinSaysWhyAndGreetsNobodyTheOtherJoins() {
    CIRCRView* a = channelWindow("#a");
    QVERIFY(a);
    activate(a);
    type(a->m_wndInput, QStringLiteral("/join #shut,#d"));
    CIRCRView* shut = channelWindow("#shut");
    CIRCRView* d = channelWindow("#d");
    QVERIFY(shut && d);
    // ngircd refuses #shut: it is invite only. Its window says so in words, once.
    const QString refusal = QStringLiteral("无法加入 #shut：只有受到邀请才能加入\n");
    QVERIFY(waitUntil([&] { return paneText(shut).contains(refusal); }));
    QCOMPARE(paneText(shut).count(refusal), 1);
    QVERIFY(!serverPaneText().contains(QStringLiteral(" 473 ")));
    // #d, answered after it, is joined and greeted.
    QVERIFY(waitUntil([&] { return paneText(d).startsWith(QStringLiteral("dick 加入了 #d\n")); }));
    QVERIFY(waitUntil([&] { return members(d) == QStringList{"@bob", "@X", "dick"}; }));
    QVERIFY(waitUntil([&] { return countFromDick(*m_bob, greetingIn("#d")) == 1; }));

    // Neither names nor a greeting follow for #shut: the server has answered everything the
    // program sent before the round trip, and nothing of it concerned #shut.
    QVERIFY(roundTrip("second"));
    QCOMPARE(countFromDick(*m_bob, " #shut"), 0L);
    QCOMPARE(countFromDick(*m_bob, greetingIn("#d")), 1L);
    QVERIFY(!serverPaneText().contains(QStringLiteral(" 366 dick #shut ")));
    QVERIFY(!serverPaneText().contains(QStringLiteral(" 404 ")));
    QVERIFY(members(shut).isEmpty());
    QVERIFY(!paneText(shut).contains(QStringLiteral("加入了")));
    QVERIFY(!paneText(shut).contains(QString::fromLatin1(irc::kChannelGreeting)));
    QVERIFY(paneText(d).contains(QString::fromLatin1(irc::kChannelGreeting)));
    QCOMPARE(shut->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - #shut"));
}

void TestJoinsNgircd::privateWindowFollowsRenameAndQuit() {
    CIRCRView* a = channelWindow("#a");
    QVERIFY(a);
    IrcTestClient carl;
    QVERIFY(carl.connectTo(m_server->port()));
    QVERIFY(carl.registerAs("carl"));
    QVERIFY(carl.join("#a"));
    QVERIFY(waitUntil([&] { return paneText(a).contains(QStringLiteral("carl 加入了 #a\n")); }));

    carl.sendLine("PRIVMSG dick :just us");
    CIRCRView* privateWindow = nullptr;
    QVERIFY(waitUntil([&] {
        privateWindow = frame()->Irc()->FindPrivateWindow("carl");
        return privateWindow != nullptr;
    }));
    QVERIFY(waitUntil(
        [&] { return paneText(privateWindow) == QStringLiteral(" <carl>>> just us\n"); }));
    const int windows = channelWindowCount();

    // The rename in the private window, and in the channel; the window follows it.
    carl.sendLine("NICK carl2");
    QVERIFY(waitUntil(
        [&] { return paneText(privateWindow).endsWith(QStringLiteral("\ncarl 改名为 carl2\n")); }));
    // Each pane writes at its own pace: the channel's may follow a moment later.
    QVERIFY(waitUntil([&] { return paneText(a).endsWith(QStringLiteral("carl 改名为 carl2\n")); }));
    QCOMPARE(privateWindow->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - carl2"));
    QCOMPARE(frame()->Irc()->FindPrivateWindow("carl2"), privateWindow);

    // The quit likewise (ngircd passes the reason on in quotes).
    carl.sendLine("QUIT :bye");
    QVERIFY(waitUntil([&] {
        return paneText(privateWindow).endsWith(QStringLiteral("\ncarl2 退出 (\"bye\")\n"));
    }));
    QVERIFY(
        waitUntil([&] { return paneText(a).endsWith(QStringLiteral("carl2 退出 (\"bye\")\n")); }));
    QCOMPARE(members(a), (QStringList{"@bob", "@X", "dick"}));
    // No window was opened for it, and bob, with whom there is no private window, gets none.
    QCOMPARE(channelWindowCount(), windows);
    QVERIFY(!frame()->Irc()->FindPrivateWindow("bob"));
}

ORNEX_GUI_TEST_MAIN(TestJoinsNgircd)
#include "tst_joins_ngircd.moc"
