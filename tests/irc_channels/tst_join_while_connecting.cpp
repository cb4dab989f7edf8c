// A channel joined by typing while the connection is still being set up: the JOIN waits for
// the server's welcome (servers refuse it before, with 451), then the channel is joined as
// any other: the join shown in its window, its members listed, the channel greeted. The
// server's first reply may come before or after the typing, and may or may not be the
// welcome itself.
#include "CIRCRView.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"

#include <memory>

using namespace channeltest;
using testsupport::ScriptedIrcServer;
using testsupport::waitUntil;

namespace {

const std::string kLookingUp = std::string(":") + ScriptedIrcServer::kServerName +
                               " NOTICE * :*** Looking up your hostname\r\n";

} // namespace

class TestJoinWhileConnecting : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void joinTypedBeforeTheWelcome_data();
    void joinTypedBeforeTheWelcome();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
};

void TestJoinWhileConnecting::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
}

void TestJoinWhileConnecting::cleanup() {
    closeAllWindows();
}

void TestJoinWhileConnecting::joinTypedBeforeTheWelcome_data() {
    QTest::addColumn<bool>("noticeBeforeTyping");
    QTest::addColumn<bool>("noticeAfterTyping");
    QTest::newRow("first reply is the welcome") << false << false;
    QTest::newRow("first reply a notice, typed after it") << true << false;
    QTest::newRow("first reply a notice, typed before it") << false << true;
}

void TestJoinWhileConnecting::joinTypedBeforeTheWelcome() {
    QFETCH(bool, noticeBeforeTyping);
    QFETCH(bool, noticeAfterTyping);
    ScriptedIrcServer server;
    server.holdWelcome();
    QString why;
    QVERIFY2(testsupport::connectProgram(server.port(), QStringLiteral("me"), false, &why),
             qPrintable(why));
    QVERIFY(server.waitForText("USER ")); // after CAP LS and NICK
    const auto noticeShown = [&] {
        server.send(kLookingUp);
        return waitUntil([] { return serverPaneText().contains(QStringLiteral("Looking up")); });
    };
    if (noticeBeforeTyping)
        QVERIFY(noticeShown());

    QVERIFY(testsupport::typeJoin("#a"));
    // Time for a JOIN sent at once to arrive before the welcome (a held one never does).
    server.waitForText("JOIN", 300);
    if (noticeAfterTyping)
        QVERIFY(noticeShown());
    server.welcome();

    QVERIFY(server.waitForText("clever Dick"));
    QCOMPARE(server.joinsBeforeWelcome(), 0);
    CIRCRView* window = testsupport::channelWindow("#a");
    QVERIFY(window);
    QVERIFY(waitUntil([&] { return members(window).contains(QStringLiteral("peer")); }));
    QVERIFY(paneText(window).startsWith(QStringLiteral("me 加入了 #a\n")));
}

ORNEX_GUI_TEST_MAIN(TestJoinWhileConnecting)
#include "tst_join_while_connecting.moc"
