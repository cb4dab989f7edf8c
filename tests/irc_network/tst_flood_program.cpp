// inspircd with its flood limits on, as public networks run them: thirty answers of the bot
// at once go out paced by the send queue, every one arrives, the queue is shown while it is
// long, and the program keeps its connection.
#include "CIRCRView.h"
#include "GuiTestMain.h"
#include "InspircdServer.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "NetworkTesting.h"
#include "QuestionWorkers.h"

#include <QStatusBar>

using namespace testsupport;

class TestFloodProgram : public QObject {
    Q_OBJECT
private slots:
    void thirtyAnswersAtOnceKeepTheConnection();
};

void TestFloodProgram::thirtyAnswersAtOnceKeepTheConnection() {
    InspircdServer server;
    QVERIFY2(server.start(), qPrintable(server.log()));
    IrcTestClient watcher;
    QVERIFY(watcher.connectTo(server.port()));
    QVERIFY(watcher.registerAs("watcher"));
    QVERIFY(watcher.join("#flood"));

    QVERIFY(openAndConfirm(server.port(), QStringLiteral("ornexflood")));
    QVERIFY(waitForWelcome());
    testsupport::typeLine("/join #flood");
    QVERIFY(watcher.waitForLine([](const std::string& line) {
        return line.rfind(":ornexflood!", 0) == 0 && line.find(" JOIN ") != std::string::npos;
    }));
    // Let the join's own lines (JOIN, NAMES, the greeting) through the bucket first.
    QVERIFY(waitUntil(
        [] { return IrcTestAccess::connection(*serverView())->QueueText().isEmpty(); }, 30000));

    constexpr int kAnswers = 30;
    for (int i = 0; i < kAnswers; ++i) {
        ChannelAnswer answer;
        answer.m_strOrigin = "#flood";
        answer.m_strAnswer = "answer " + std::to_string(i);
        answer.m_bFailed = true; // each one said as "查询失败"
        IrcTestAccess::bot(*IrcTestAccess::connection(*serverView()))->OnAnswer(answer);
    }
    // The queue is long: the status pane says how long.
    QVERIFY(waitUntil(
        [] { return frame()->PaneText(ID_INDICATOR_IRC).contains(QStringLiteral("发送队列：")); }));

    int arrived = 0;
    while (arrived < kAnswers) {
        const auto line = watcher.waitForText(" PRIVMSG #flood :", 20000);
        QVERIFY2(line, qPrintable(QStringLiteral("%1 arrived").arg(arrived)));
        ++arrived;
    }
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(!paneText().contains(QStringLiteral("Excess Flood")));
    QVERIFY(!paneText().contains(QStringLiteral("与服务器的连接已断开")));
    QVERIFY(waitUntil(
        [] { return !frame()->PaneText(ID_INDICATOR_IRC).contains(QStringLiteral("发送队列")); }));
    closeServerWindow();
}

ORNEX_GUI_TEST_MAIN(TestFloodProgram)
#include "tst_flood_program.moc"
