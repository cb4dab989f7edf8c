// A channel window's header against a real ngircd, with other users played by scripted
// clients: the topic above the pane as the channel has it when joined, as a member changes or
// clears it; the members and operators above the list as they join, part and are given op.
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "TestSupport.h"
#include "TopicField.h"

#include <QLabel>
#include <QTest>
#include <QTextBlock>

#include <memory>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

// The header's text for these numbers: counts(3, 2) gives "3 人，2 个管理员". Comparing the whole text
// makes both numbers hold at the same moment.
QString counts(int members, int ops) {
    return QStringLiteral("%1 人，%2 个管理员").arg(members).arg(ops);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and these depend on it: they share one
// server, bob's client and the #hdr window, and each begins with the members and topic the one
// before it left.
class TestChannelHeaderNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void topicAndCountsOfTheJoin();
    void topicFollowsAMembersChanges();
    void channelLinkInTheTopicJoins();
    void countsFollowJoinsPartsAndOps();
    void privateWindowHasNoHeader();

private:
    // Set by topicAndCountsOfTheJoin and owned by the program, not by this class. The slots that
    // use it later check it first, so a failed join makes them fail rather than follow a null
    // pointer.
    CIRCRView* m_pWindow = nullptr;
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
};

void TestChannelHeaderNgircd::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    // bob made the channel, so holds op, and gave it a topic before the program came.
    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join("#hdr"));
    m_bob->sendLine("TOPIC #hdr :the first topic");
    // The server's echo shows that the topic is set before the program connects, so the program
    // can only learn it from its own join.
    QVERIFY(m_bob->waitForText("TOPIC #hdr :the first topic"));

    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("dick"), false, &why),
             qPrintable(why));
    // The end of the MOTD closes the server's welcome, so the first slot types its /join on a
    // registered connection.
    QVERIFY(waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
}

// The program's windows close first and the server goes last, so neither client loses its server
// while still in use.
void TestChannelHeaderNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestChannelHeaderNgircd::topicAndCountsOfTheJoin() {
    type(serverView()->m_wndInput, QStringLiteral("/join #hdr"));
    m_pWindow = newestChannelWindow();
    QVERIFY(m_pWindow);
    QVERIFY(m_pWindow->m_wndTopic->isVisible());
    QVERIFY(waitUntil(
        [&] { return m_pWindow->m_wndTopic->toPlainText() == QStringLiteral("the first topic"); }));
    // Two members, bob and dick, of whom only bob, who made the channel, is an operator.
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndCounts->text() == counts(2, 1); }));
    // Read-only, and the user can still select it to copy.
    QVERIFY(m_pWindow->m_wndTopic->isReadOnly());
    m_pWindow->m_wndTopic->selectAll();
    QCOMPARE(m_pWindow->m_wndTopic->textCursor().selectedText(), QStringLiteral("the first topic"));
}

void TestChannelHeaderNgircd::topicFollowsAMembersChanges() {
    QVERIFY(m_pWindow);
    // Formatting codes are not shown as characters; markup is plain text.
    m_bob->sendLine("TOPIC #hdr :\x02news\x02 <b>today</b> \xE4\xBD\xA0\xE5\xA5\xBD");
    // The last six bytes of the topic are UTF-8 for 你好. The two \x02 codes leave no character
    // behind, while the tags stay as typed.
    QVERIFY(waitUntil([&] {
        return m_pWindow->m_wndTopic->toPlainText() == QStringLiteral("news <b>today</b> 你好");
    }));
    // Bold shown as the panes show it.
    const QTextBlock block = m_pWindow->m_wndTopic->document()->firstBlock();
    // first() needs a list that is not empty, so this is checked before the format is read. The
    // first run is "news", which the opening \x02 makes bold.
    QVERIFY(!block.textFormats().isEmpty());
    QCOMPARE(block.textFormats().first().format.fontWeight(), int(QFont::Bold));

    // A TOPIC with nothing after the colon clears the topic, while one without the colon would
    // only ask for it.
    m_bob->sendLine("TOPIC #hdr :");
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndTopic->toPlainText().isEmpty(); }));
    QVERIFY(!m_pWindow->m_wndTopic->placeholderText().isEmpty());
}

void TestChannelHeaderNgircd::channelLinkInTheTopicJoins() {
    QVERIFY(m_pWindow);
    m_bob->sendLine("TOPIC #hdr :see #elsewhere too");
    TopicField* topic = m_pWindow->m_wndTopic;
    QVERIFY(
        waitUntil([&] { return topic->toPlainText() == QStringLiteral("see #elsewhere too"); }));
    QTextCursor onLink(topic->document());
    // "see " fills positions 0 to 3 and "#" is at 4, so 6 falls between the "e" and the "l" of the
    // channel name.
    onLink.setPosition(6); // inside "#elsewhere"
    const QPoint at = topic->cursorRect(onLink).center();
    // cursorRect gives viewport coordinates, so the click goes to the viewport and not to the
    // field itself.
    QTest::mouseClick(topic->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(waitUntil([] {
        CIRCRView* newest = newestChannelWindow();
        return newest && newest->m_strChannel == QStringLiteral("#elsewhere");
    }));
    // Nobody was in #elsewhere, so the join creates it: dick is its one member and holds op.
    QVERIFY(waitUntil([] { return newestChannelWindow()->m_wndCounts->text() == counts(1, 1); }));
    activate(m_pWindow);
}

void TestChannelHeaderNgircd::countsFollowJoinsPartsAndOps() {
    QVERIFY(m_pWindow);
    IrcTestClient carl;
    QVERIFY(carl.connectTo(m_server->port()));
    QVERIFY(carl.registerAs("carl"));
    QVERIFY(carl.join("#hdr"));
    // carl comes in without op, so only the number of members rises.
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndCounts->text() == counts(3, 1); }));
    m_bob->sendLine("MODE #hdr +o dick");
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndCounts->text() == counts(3, 2); }));
    // Voice must not count as op. Once bob gives up his own, dick is the only operator left, so
    // the text returns to counts(3, 1); counting carl too would leave it at 2. bob's op goes last
    // because he needs it to voice carl.
    m_bob->sendLine("MODE #hdr +v carl");
    m_bob->sendLine("MODE #hdr -o bob");
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndCounts->text() == counts(3, 1); }));
    carl.sendLine("PART #hdr");
    // bob and dick remain, and dick keeps the op he was given.
    QVERIFY(waitUntil([&] { return m_pWindow->m_wndCounts->text() == counts(2, 1); }));
}

void TestChannelHeaderNgircd::privateWindowHasNoHeader() {
    m_bob->sendLine("PRIVMSG dick :a word alone");
    CIRCRView* window = nullptr;
    // The window is opened by the message itself, so the wait goes on until the newest one carries
    // the sender's nick. The pointer found last is kept for the checks below.
    QVERIFY(waitUntil([&] {
        window = newestChannelWindow();
        return window && window->m_strChannel == QStringLiteral("bob");
    }));
    QVERIFY(window->m_wndTopic->isHidden());
    QVERIFY(window->m_wndCounts->isHidden());
}

ORNEX_GUI_TEST_MAIN(TestChannelHeaderNgircd)
#include "tst_channel_header_ngircd.moc"
