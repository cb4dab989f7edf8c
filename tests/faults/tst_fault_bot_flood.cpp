// 200 questions to the answer bot in one burst, from bob over a real ngircd (no flood
// penalty) with a real ornex-answerd, and one from carol right after: bob is owed at most a
// few answers at a time and hears once that the rest were not asked; carol's answer waits
// for no more than those; every answer names its own question, none is mixed with another,
// the connection stays up, and every line the program writes stays within the IRC limits.
#include "AnswerService.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "NgircdSession.h"
#include "QuestionPool.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <map>
#include <memory>

using namespace faulttest;
using testsupport::waitUntil;

namespace {

constexpr int kQuestions = 200;

} // namespace

class TestFaultBotFlood : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void twoHundredQuestionsAtOnce();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<NgircdSession> m_session;
    std::unique_ptr<testsupport::AnswerService> m_service;
};

void TestFaultBotFlood::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_session = std::make_unique<NgircdSession>();
    QString why;
    QVERIFY2(m_session->start(true, &why), qPrintable(why));
    m_service = std::make_unique<testsupport::AnswerService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
}

void TestFaultBotFlood::cleanupTestCase() {
    m_session.reset();
    m_service.reset();
    m_boxes.reset();
}

void TestFaultBotFlood::twoHundredQuestionsAtOnce() {
    CIRCRView* window = m_session->window();
    QVERIFY(activate(window));
    const std::size_t mark = m_session->proxy().fromClient().size();
    testsupport::IrcTestClient carol;
    QVERIFY(carol.connectTo(m_session->ircServer().port()) && carol.registerAs("carol") &&
            carol.join(kChannel));
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    QVERIFY(connection && connection->IsConnected());

    // What bob is owed at most at any time: questions in the pool, answers in the queue.
    int mostAsked = 0;
    int mostWaiting = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        mostAsked = std::max(mostAsked, QuestionPool::Instance()->OwedTo(kAsker));
        mostWaiting =
            std::max(mostWaiting, static_cast<int>(connection->AnswersWaitingFor(kAsker)));
    });
    watch.start(0);

    // One write: "what is N + 1000?" has the answer "N + 1000 = M" with M = N + 1000, so
    // each answer names its own question. carol asks one question right after it.
    std::string burst;
    for (int n = 1; n <= kQuestions; ++n)
        burst += "PRIVMSG #a :me,what is " + std::to_string(n) + " + 1000?\r\n";
    UiStallProbe probe;
    m_session->asker().sendRaw(burst);
    QVERIFY(waitUntil(
        [&] { return channelPane(window).contains(QStringLiteral("what is 1 + 1000?")); }));
    carol.sendLine("PRIVMSG #a :me,what is 5000 + 1000?");

    // carol's answer comes after at most what bob is owed and his busy notice.
    const auto carolsAnswer = carol.waitForText("5000 + 1000 = 6000", 30000);
    QVERIFY(carolsAnswer);
    int linesBefore = 0;
    for (const std::string& line : carol.received()) {
        if (line == *carolsAnswer)
            break;
        linesBefore += isProgramMessageTo(line, kChannel) ? 1 : 0;
    }
    QVERIFY2(linesBefore <= ornex::limits::kAnswersPerAsker + 1,
             qPrintable(QStringLiteral("%1 of bob's lines went first").arg(linesBefore)));

    // The whole burst read, and everything bob was owed sent.
    QVERIFY(waitUntil(
        [&] { return channelPane(window).contains(QStringLiteral("what is 200 + 1000?")); }));
    QVERIFY(waitUntil([&] {
        return QuestionPool::Instance()->InFlight() == 0 && connection->IsConnected() &&
               IrcTestAccess::waitingToSend(*connection) == 0;
    }));
    watch.stop();
    static const QRegularExpression sum(QStringLiteral("(\\d+) \\+ 1000 = (\\d+)"));
    const std::string busy = platform::ToGbk(QStringLiteral("查询繁忙，请稍后再问"));
    std::map<int, int> answers; // question N -> how many answers named it
    int busyNotices = 0;
    QStringList wrong;
    for (std::optional<std::string> reply = m_session->waitForReply(kChannel, 1000); reply;
         reply = m_session->waitForReply(kChannel, 1000)) {
        if (*reply == busy) {
            ++busyNotices;
            continue;
        }
        const QString text = QString::fromStdString(*reply);
        auto matches = sum.globalMatch(text);
        int found = 0;
        while (matches.hasNext()) {
            const auto match = matches.next();
            const int n = match.captured(1).toInt();
            if (match.captured(2).toInt() != n + 1000 || n < 1 || (n > kQuestions && n != 5000))
                wrong << text;
            if (n != 5000) // carol's
                ++answers[n];
            ++found;
        }
        if (found != 1)
            wrong << text; // none, or two pages in one answer
    }
    qInfo("%d questions from one asker: %zu answered, %d busy notices, at most %d asked and "
          "%d waiting at once; the other asker's answer after %d lines; UI thread held %lld ms "
          "at most",
          kQuestions, answers.size(), busyNotices, mostAsked, mostWaiting, linesBefore,
          static_cast<long long>(probe.longestGapMs()));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    for (const auto& [n, count] : answers)
        QVERIFY2(count == 1,
                 qPrintable(QStringLiteral("question %1 answered %2 times").arg(n).arg(count)));
    // bob's questions past what he is owed were not asked; he heard so once.
    QVERIFY(answers.size() >= std::size_t(ornex::limits::kAnswersPerAsker));
    QVERIFY(answers.size() < std::size_t(kQuestions));
    QVERIFY(mostAsked <= ornex::limits::kAnswersPerAsker);
    QVERIFY(mostWaiting <= ornex::limits::kAnswersPerAsker);
    QCOMPARE(busyNotices, 1);
    QCOMPARE(m_boxes->texts(), QStringList());
    QVERIFY(!serverPane().contains(QStringLiteral("丢弃了最早的")));

    // Still up: both ends connected, and a question asked now is answered.
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(m_session->asker().isConnected());
    m_session->ask(kChannel, "me,what is 7 + 1000?");
    const auto after = m_session->waitForReply(kChannel, 10000);
    QVERIFY(after);
    QVERIFY2(after->find("7 + 1000 = 1007") != std::string::npos, after->c_str());

    // Every line the program wrote stayed within the limits; the server saw no error.
    m_session->asker().collectFor(300);
    const std::string sent = m_session->proxy().fromClient().substr(mark);
    const QStringList problems = wireProblems(sent);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QVERIFY(m_session->proxy().fromServer().find("ERROR") == std::string::npos);
}

ORNEX_GUI_TEST_MAIN(TestFaultBotFlood)
#include "tst_fault_bot_flood.moc"
