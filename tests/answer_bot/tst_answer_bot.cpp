// The answer bot end to end: a question that bob asks in a channel of a real ngircd goes to a
// real ornex-answerd, and its answer comes back to where it was asked, as a message of the
// program with the control byte and "12", and as the own line in the channel's window.
#include "AnswerBotSession.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "QuestionWorkers.h"
#include "TestSupport.h"
#include "core/Codec.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>

using answerbot::AnswerBotSession;
using answerbot::kChannelA;
using answerbot::kChannelB;
using answerbot::kTextPrefix;

namespace {

const std::string kFrance = "me,what is the capital of France?";
const std::string kJapan = "me,what is the capital of Japan?";
const std::string kItaly = "me,what is the capital of Italy?";

QString paneText(CIRCRView* window) {
    return window ? window->m_wndOutput->toPlainText() : QString();
}

// The own line of an answer as the window shows it: the answer's CR LF ends the line.
QString ownAnswerLine(const std::string& answer) {
    return QStringLiteral("<me>>> ") + QString::fromStdString(ornex::text::GbkToUtf8(answer)) +
           u'\n';
}

// The answer in a reply's text, after the colour code "12" and the code end that keeps a
// leading digit or comma apart from it.
std::string answerOf(const std::string& replyText) {
    std::string answer = replyText.substr(std::char_traits<char>::length(kTextPrefix));
    if (answer.rfind("\x02\x02", 0) == 0)
        answer.erase(0, 2);
    return answer;
}

bool hasPrefix(const std::optional<std::string>& replyText) {
    return replyText && replyText->rfind(kTextPrefix, 0) == 0;
}

} // namespace

class TestAnswerBot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void channelQuestionIsAnsweredInItsChannel_data();
    void channelQuestionIsAnsweredInItsChannel();
    void questionsInTurnGetTheirOwnAnswers();
    void overlappingQuestionsGetTheirOwnAnswers();
    void answerGoesToTheAskingChannelWhileAnotherIsActive();
    void privateQuestionIsAnsweredPrivately();
    void notAnswered_data();
    void notAnswered();
    void answerTextGoesOutThroughTheSplit_data();
    void answerTextGoesOutThroughTheSplit();
    void serviceDownGivesQueryFailedInTheAskingChannel();

private:
    // Hands an answer record to the server view as a question does: from a worker of the
    // question pool, back on the UI thread.
    void sendAnswerAsWorker(const std::string& origin, const std::string& answer);

    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<AnswerBotSession> m_session;
};

void TestAnswerBot::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_session = std::make_unique<AnswerBotSession>();
    QString why;
    QVERIFY2(m_session->start(&why), qPrintable(why));
}

void TestAnswerBot::cleanupTestCase() {
    m_session.reset();
    m_boxes.reset();
}

void TestAnswerBot::channelQuestionIsAnsweredInItsChannel_data() {
    QTest::addColumn<QString>("question");
    QTest::newRow("nick as set") << QString::fromStdString(kFrance);
    // The server's case rules (rfc1459 by default) make "ME" the same nickname as "me".
    QTest::newRow("nick in upper case") << QStringLiteral("ME: what is the capital of France?");
}

void TestAnswerBot::channelQuestionIsAnsweredInItsChannel() {
    QFETCH(QString, question);
    CIRCRView* a = m_session->channelWindow(kChannelA);
    QVERIFY(AnswerBotSession::activate(a));
    m_session->ask(kChannelA, question.toStdString());

    const auto reply = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(reply));
    const std::string answer = answerOf(*reply);
    QVERIFY2(answer.find("Paris") != std::string::npos, answer.c_str());
    // Peers read the answer alone: none of the page's back-link text.
    QVERIFY2(answer.find("Go back") == std::string::npos, answer.c_str());
    // The question as received, then the answer as the own line with its line end.
    QVERIFY(testsupport::waitUntil([&] {
        return paneText(a).contains(QStringLiteral(" <bob>>> ") + question + u'\n' +
                                    ownAnswerLine(answer));
    }));
}

void TestAnswerBot::questionsInTurnGetTheirOwnAnswers() {
    QVERIFY(AnswerBotSession::activate(m_session->channelWindow(kChannelA)));
    m_session->ask(kChannelA, kFrance);
    const auto first = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(first));
    m_session->ask(kChannelA, kJapan);
    const auto second = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(second));

    QVERIFY2(first->find("Paris") != std::string::npos, first->c_str());
    QVERIFY2(second->find("Tokyo") != std::string::npos, second->c_str());
    QVERIFY2(second->find("Paris") == std::string::npos, second->c_str());
}

void TestAnswerBot::overlappingQuestionsGetTheirOwnAnswers() {
    QVERIFY(AnswerBotSession::activate(m_session->channelWindow(kChannelA)));
    // One write: the three workers run side by side.
    m_session->asker().sendRaw("PRIVMSG #a :" + kFrance + "\r\nPRIVMSG #a :" + kJapan +
                               "\r\nPRIVMSG #a :" + kItaly + "\r\n");
    std::multiset<std::string> capitals;
    for (int i = 0; i < 3; ++i) {
        const auto reply = m_session->waitForReply(kChannelA);
        QVERIFY(hasPrefix(reply));
        int named = 0;
        for (const char* capital : {"Paris", "Tokyo", "Rome"}) {
            if (reply->find(capital) != std::string::npos) {
                capitals.insert(capital);
                ++named;
            }
        }
        QVERIFY2(named == 1, reply->c_str()); // never two pages in one answer
    }
    QCOMPARE(capitals, (std::multiset<std::string>{"Paris", "Rome", "Tokyo"}));
}

void TestAnswerBot::answerGoesToTheAskingChannelWhileAnotherIsActive() {
    CIRCRView* a = m_session->channelWindow(kChannelA);
    CIRCRView* b = m_session->channelWindow(kChannelB);
    QVERIFY(AnswerBotSession::activate(b));
    const std::size_t mark = m_session->asker().received().size();
    m_session->ask(kChannelA, kJapan);

    const auto reply = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(reply));
    QVERIFY2(reply->find("Tokyo") != std::string::npos, reply->c_str());
    QCOMPARE(m_session->repliesSince(mark, kChannelB), std::size_t(0));
    QVERIFY(testsupport::waitUntil(
        [&] { return paneText(a).endsWith(ownAnswerLine(answerOf(*reply))); }));
    QVERIFY(!paneText(b).contains(QStringLiteral("Tokyo")));
}

void TestAnswerBot::privateQuestionIsAnsweredPrivately() {
    // A private message opens the window of its sender, which shows the answer too.
    CIRCRView* a = m_session->channelWindow(kChannelA);
    QVERIFY(AnswerBotSession::activate(a));
    const std::size_t mark = m_session->asker().received().size();
    m_session->ask(answerbot::kOwnNick, kItaly);

    const auto reply = m_session->waitForReply(answerbot::kAsker);
    QVERIFY(hasPrefix(reply));
    QVERIFY2(reply->find("Rome") != std::string::npos, reply->c_str());
    QCOMPARE(m_session->repliesSince(mark, kChannelA), std::size_t(0));
    // Shown in the asker's private window, titled with the asker's nick.
    CIRCRView* asker = AfxGetMainFrame()->Irc()->FindPrivateWindow(answerbot::kAsker);
    QVERIFY(asker);
    QCOMPARE(asker->parentWidget()->windowTitle(),
             QStringLiteral("ORNEX for IRC - ") + QString::fromLatin1(answerbot::kAsker));
    QVERIFY(testsupport::waitUntil(
        [&] { return paneText(asker).endsWith(ownAnswerLine(answerOf(*reply))); }));
}

void TestAnswerBot::notAnswered_data() {
    QTest::addColumn<bool>("botOn");
    QTest::addColumn<QString>("text");
    QTest::newRow("check box cleared") << false << QString::fromStdString(kFrance);
    QTest::newRow("nick goes on: memory")
        << true << QStringLiteral("memory,what is the capital of France?");
    QTest::newRow("nick then a bang")
        << true << QStringLiteral("me!what is the capital of France?");
    QTest::newRow("nick not at the start")
        << true << QStringLiteral("hi me,what is the capital of France?");
}

void TestAnswerBot::notAnswered() {
    QFETCH(bool, botOn);
    QFETCH(QString, text);
    CIRCView* server = m_session->serverView();
    CIRCRView* a = m_session->channelWindow(kChannelA);
    QVERIFY(AnswerBotSession::activate(a));
    const std::size_t mark = m_session->asker().received().size();

    IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*server), botOn);
    m_session->ask(kChannelA, text.toStdString());
    const bool shown = testsupport::waitUntil(
        [&] { return paneText(a).endsWith(QStringLiteral(" <bob>>> ") + text + u'\n'); });
    IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*server), true);
    QVERIFY(shown);

    // A question asked after it is answered, and it is the only answer since the mark.
    m_session->ask(kChannelA, kJapan);
    const auto reply = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(reply));
    QVERIFY2(reply->find("Tokyo") != std::string::npos, reply->c_str());
    m_session->asker().collectFor(300);
    QCOMPARE(m_session->repliesSince(mark, kChannelA), std::size_t(1));
}

void TestAnswerBot::answerTextGoesOutThroughTheSplit_data() {
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("minLines");
    QTest::newRow("empty answer: the control byte and 12 only") << QByteArray() << 1;
    QByteArray longAnswer;
    while (longAnswer.size() < 3000)
        longAnswer += "Paris is the capital and largest city of France. ";
    QTest::newRow("long answer: several lines, at most 2500 bytes") << longAnswer << 5;
}

void TestAnswerBot::answerTextGoesOutThroughTheSplit() {
    QFETCH(QByteArray, answer);
    QFETCH(int, minLines);
    const std::string text = answer.toStdString();
    sendAnswerAsWorker(kChannelA, text);
    sendAnswerAsWorker(kChannelA, "END"); // marks the end of the lines of the first

    std::string received;
    int lines = 0;
    for (;;) {
        const auto reply = m_session->waitForReply(kChannelA);
        QVERIFY(hasPrefix(reply));
        if (answerOf(*reply) == "END")
            break;
        ++lines;
        // Each line within the server's 512 bytes, CR LF included.
        QVERIFY(std::string("PRIVMSG #a :").size() + reply->size() + 2 <= 512);
        received += answerOf(*reply);
    }
    QVERIFY(lines >= minLines);
    QVERIFY(received.size() <= 2500);
    QVERIFY(received.size() + 100 >= std::min<std::size_t>(text.size(), 2500));
    // Nothing but the answer, in order.
    const auto withoutSpaces = [](std::string s) {
        s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
        return s;
    };
    QVERIFY(withoutSpaces(text).rfind(withoutSpaces(received), 0) == 0);
    QVERIFY(text.compare(0, received.size(), received) == 0);
}

void TestAnswerBot::serviceDownGivesQueryFailedInTheAskingChannel() {
    CIRCRView* a = m_session->channelWindow(kChannelA);
    QVERIFY(AnswerBotSession::activate(m_session->channelWindow(kChannelB)));
    m_session->stopAnswerService();
    m_boxes->clear();
    m_session->ask(kChannelA, kFrance);

    const std::string failed = platform::ToGbk(QStringLiteral("查询失败"));
    const auto reply = m_session->waitForReply(kChannelA);
    QVERIFY(hasPrefix(reply));
    QCOMPARE(answerOf(*reply), failed);
    // The worker's box came first (recorded, not shown), then the failure.
    QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("连接到服务器失败!无法完成请求！")});
    // No line break: whatever comes next in the window goes on on the same line.
    QVERIFY(testsupport::waitUntil(
        [&] { return paneText(a).endsWith(QStringLiteral("<me>>> 查询失败\n")); }));

    QString why;
    QVERIFY2(m_session->startAnswerService(&why), qPrintable(why));
}

void TestAnswerBot::sendAnswerAsWorker(const std::string& origin, const std::string& answer) {
    CIRCView* server = m_session->serverView();
    bool delivered = false;
    std::function<ChannelAnswer(const qa::StopToken&)> work = [origin,
                                                               answer](const qa::StopToken&) {
        ChannelAnswer record;
        record.m_strOrigin = origin;
        record.m_strAnswer = answer;
        return record;
    };
    std::function<void(ChannelAnswer)> onDone = [server, &delivered](ChannelAnswer record) {
        IrcTestAccess::bot(*IrcTestAccess::connection(*server))->OnAnswer(record);
        delivered = true;
    };
    QCOMPARE(QuestionPool::Instance()->Submit(server, std::chrono::seconds(1), std::move(work),
                                              std::move(onDone)),
             QuestionPool::Admission::Accepted);
    QTRY_VERIFY(delivered);
}

ORNEX_GUI_TEST_MAIN(TestAnswerBot)
#include "tst_answer_bot.moc"
