// 200 questions to the answer bot in one burst, from bob over a real ngircd (no flood
// penalty) with a real ornex-answerd: every question gets its own answer (or "查询失败"),
// none is mixed with another, the connection stays up, and every line the program writes
// stays within the IRC limits.
#include "AnswerService.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "NgircdSession.h"
#include "TestSupport.h"

#include <QElapsedTimer>
#include <QRegularExpression>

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

    // One write: "what is N + 1000?" has the answer "N + 1000 = M" with M = N + 1000, so
    // each answer names its own question.
    std::string burst;
    for (int n = 1; n <= kQuestions; ++n)
        burst += "PRIVMSG #a :me,what is " + std::to_string(n) + " + 1000?\r\n";
    QElapsedTimer clock;
    clock.start();
    UiStallProbe probe;
    m_session->asker().sendRaw(burst);

    static const QRegularExpression sum(QStringLiteral("(\\d+) \\+ 1000 = (\\d+)"));
    const std::string failed = platform::ToGbk(QStringLiteral("查询失败"));
    std::map<int, int> answers; // question N -> how many answers named it
    int failures = 0;
    QStringList wrong;
    // The send queue paces the replies and holds at most kSendQueueBotLines of them: the
    // oldest past that are dropped, and the server window says how many. Every question
    // is answered on the wire or counted there.
    static const QRegularExpression droppedText(QStringLiteral("丢弃了最早的 (\\d+) 行"));
    const auto dropped = [] {
        int count = 0;
        for (auto it = droppedText.globalMatch(serverPane()); it.hasNext();)
            count += it.next().captured(1).toInt();
        return count;
    };
    for (int i = 0; i + dropped() < kQuestions; ++i) {
        const auto reply = m_session->waitForReply(kChannel, 30000);
        QVERIFY2(reply,
                 qPrintable(QStringLiteral("%1 answers came, %2 dropped").arg(i).arg(dropped())));
        if (*reply == failed) {
            ++failures;
            continue;
        }
        const QString text = QString::fromStdString(*reply);
        auto matches = sum.globalMatch(text);
        int found = 0;
        while (matches.hasNext()) {
            const auto match = matches.next();
            const int n = match.captured(1).toInt();
            if (match.captured(2).toInt() != n + 1000 || n < 1 || n > kQuestions)
                wrong << text;
            ++answers[n];
            ++found;
        }
        if (found != 1)
            wrong << text; // none, or two pages in one answer
    }
    qInfo("%d questions: %zu answered, %d failed, in %lld ms; UI thread held %lld ms at most",
          kQuestions, answers.size(), failures, static_cast<long long>(clock.elapsed()),
          static_cast<long long>(probe.longestGapMs()));
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    for (const auto& [n, count] : answers)
        QVERIFY2(count == 1,
                 qPrintable(QStringLiteral("question %1 answered %2 times").arg(n).arg(count)));
    QVERIFY(dropped() > 0);
    QCOMPARE(static_cast<int>(answers.size()) + failures + dropped(), kQuestions);
    // A failure comes with its box (dropped replies may have been failures too); none came
    // without one.
    QVERIFY(m_boxes->texts().size() >= failures);
    QVERIFY(m_boxes->texts().size() <= failures + dropped());

    // The window shows an own line for each of them.
    QVERIFY(waitUntil(
        [&] { return channelPane(window).count(QStringLiteral("<me>>> ")) >= kQuestions; }));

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
