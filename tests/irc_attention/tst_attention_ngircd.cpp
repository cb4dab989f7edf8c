// Windows that want the user, against a real ngircd with another user played by a scripted
// client: a message in a window behind counts there, a mention of the own nick or a private
// message marks it, in the window menu; bringing the window to the front clears it.
#include "AttentionTesting.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>

using namespace channeltest;
using attentiontest::hasMember;
using attentiontest::windowMenuEntry;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

const QString kMark = QStringLiteral("★");

bool hasMark(const QString& entry) {
    return entry.contains(kMark);
}

} // namespace

class TestAttentionNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void messagesBehindAreCountedAndMentionsMarked();
    void windowInFrontCountsNothing();
    void privateMessageMarksItsWindow();

private:
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
    CIRCRView* m_back = nullptr;
    CIRCRView* m_front = nullptr;
};

void TestAttentionNgircd::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("ornex"), false, &why),
             qPrintable(why));
    QVERIFY(waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
    type(serverView()->m_wndInput, QStringLiteral("/join #back"));
    m_back = newestChannelWindow();
    type(serverView()->m_wndInput, QStringLiteral("/join #front"));
    m_front = newestChannelWindow();
    QVERIFY(m_back && m_front && m_back != m_front);
    QVERIFY(waitUntil([&] {
        return hasMember(m_back, QStringLiteral("ornex")) &&
               hasMember(m_front, QStringLiteral("ornex"));
    }));

    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join("#back"));
    QVERIFY(m_bob->join("#front"));
    QVERIFY(waitUntil([&] {
        return hasMember(m_back, QStringLiteral("bob")) &&
               hasMember(m_front, QStringLiteral("bob"));
    }));
    QVERIFY(activate(m_front));
    // Joins are events, not messages: nothing counts yet.
    QCOMPARE(windowMenuEntry(QStringLiteral("#back")).contains(u'('), false);
}

void TestAttentionNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestAttentionNgircd::messagesBehindAreCountedAndMentionsMarked() {
    // A longer nick is no mention; the own nick as a word, in another case, is.
    m_bob->sendLine("PRIVMSG #back :ornexbot is a different user");
    QVERIFY(waitUntil([] { return windowMenuEntry(QStringLiteral("#back")).contains("(1)"); }));
    QVERIFY(!hasMark(windowMenuEntry(QStringLiteral("#back"))));
    m_bob->sendLine("PRIVMSG #back :hey ORNEX: look here");
    QVERIFY(waitUntil([] { return windowMenuEntry(QStringLiteral("#back")).contains("(2)"); }));
    QVERIFY(hasMark(windowMenuEntry(QStringLiteral("#back"))));
    // The window in front has nothing of it.
    const QString front = windowMenuEntry(QStringLiteral("#front"));
    QVERIFY2(!front.contains(u'(') && !hasMark(front), qPrintable(front));

    QVERIFY(activate(m_back));
    const QString seen = windowMenuEntry(QStringLiteral("#back"));
    QVERIFY2(!seen.contains(u'(') && !hasMark(seen), qPrintable(seen));
}

void TestAttentionNgircd::windowInFrontCountsNothing() {
    QVERIFY(activate(m_front));
    m_bob->sendLine("PRIVMSG #front :ornex, you see this at once");
    QVERIFY(waitUntil([&] { return paneText(m_front).contains("you see this at once"); }));
    const QString front = windowMenuEntry(QStringLiteral("#front"));
    QVERIFY2(!front.contains(u'(') && !hasMark(front), qPrintable(front));
}

void TestAttentionNgircd::privateMessageMarksItsWindow() {
    QVERIFY(activate(m_front));
    m_bob->sendLine("PRIVMSG ornex :psst, no nick in here");
    QVERIFY(waitUntil([] { return windowMenuEntry(QStringLiteral("bob")).contains("(1)"); }));
    QVERIFY(hasMark(windowMenuEntry(QStringLiteral("bob"))));
    // It opened behind: the window in front stays so.
    QCOMPARE(static_cast<QWidget*>(frame()->GetActiveView()), static_cast<QWidget*>(m_front));
    m_bob->sendLine("PRIVMSG ornex :and again");
    QVERIFY(waitUntil([] { return windowMenuEntry(QStringLiteral("bob")).contains("(2)"); }));
}

ORNEX_GUI_TEST_MAIN(TestAttentionNgircd)
#include "tst_attention_ngircd.moc"
