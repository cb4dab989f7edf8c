// The answer bot against a question service that misbehaves: it refuses connections, takes
// them and never answers, sends its header too slowly, trickles, sends 50 MB, breaks its
// chunked coding, closes or resets in the middle of the body, or answers with an error. bob
// asks in #a of a real ngircd; what he gets back, what the channel window shows and every
// line the program writes are checked, and once the service answers again so is his next
// question.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "NgircdSession.h"
#include "ScriptedHttpServer.h"
#include "TestSupport.h"
#include "core/Codec.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

using namespace faulttest;
using testsupport::HttpScript;
using testsupport::waitUntil;

namespace {

const QString kConnectBox = QStringLiteral("连接到服务器失败!无法完成请求！");
const std::string kQueryFailed = platform::ToGbk(QStringLiteral("查询失败"));

constexpr std::size_t kFiftyMegabytes = 50u * 1024 * 1024;
const std::string kWords = "answer text ";

struct ServiceFault {
    const char* name;
    std::function<HttpScript()> script; // empty: the service refuses connections
    std::string answer;                 // the answer the channel gets
    bool keptOpen;                      // the service never closes: the worker must
    bool longer = false; // answer is the beginning of one too long for the message buffer
    bool holds = false;  // the service keeps the worker waiting for seconds
};

// Only a status line and the length: few bytes, so trickling them takes seconds, not minutes.
std::string shortResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

const std::vector<ServiceFault>& faults() {
    static const std::vector<ServiceFault> table = {
        {"refuses connections", nullptr, kQueryFailed, false},
        {"accepts and never answers",
         [] {
             HttpScript script;
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         // Nothing came before the idle bound: no answer, so the question failed.
         kQueryFailed, true, false, true},
        {"answers part of the body, then nothing",
         [] {
             HttpScript script;
             script.send(testsupport::httpHeader(1000) + "<p>what came so far");
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         "what came so far", true, false, true},
        {"trickles one byte every 200 ms",
         [] {
             HttpScript script;
             script.trickle(shortResponse("<p>slow answer</p>"), 200);
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         "slow answer", true, false, true},
        {"broken chunked coding: a chunk size that is no number",
         [] {
             HttpScript script;
             script.send(testsupport::chunkedHeader() + testsupport::httpChunk("<p>first part") +
                         "zz\r\n never shown\r\n" + testsupport::httpChunk("</p>") + "0\r\n\r\n");
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         "first part", true},
        {"broken chunked coding: chunk data longer than its size",
         [] {
             HttpScript script;
             script.send(testsupport::chunkedHeader() + "5\r\n<p>on and on</p>\r\n0\r\n\r\n");
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         "on", true},
        {"sends its header too slowly",
         [] {
             // One byte every half second: the question's deadline comes first.
             HttpScript script;
             script.trickle("HTTP/1.1 200 OK\r\nX-Slow: " + std::string(60, 's') + "\r\n", 500);
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         kQueryFailed, true, false, true},
        {"answers with an error status",
         [] {
             const std::string body = "<p>internal error</p>";
             HttpScript script;
             script.send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
             return script;
         },
         kQueryFailed, false},
        {"resets the connection in the middle of the body",
         [] {
             HttpScript script;
             script.send(testsupport::httpHeader(1000) + "<p>cut short");
             script.pause(300);
             script.end = HttpScript::End::Reset;
             return script;
         },
         "cut short", false},
        {"closes in the middle of the body",
         [] {
             HttpScript script;
             script.send(testsupport::httpHeader(1000) + "<p>half an ans");
             return script;
         },
         "half an ans", false},
        // Last: before the fix of its bug it leaves 50 MB in the channel window.
        {"sends 50 MB",
         [] {
             HttpScript script;
             const std::size_t repeat = kFiftyMegabytes / kWords.size();
             script.send(testsupport::httpHeader(3 + repeat * kWords.size()) + "<p>");
             script.send(kWords, repeat);
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         [] {
             std::string words;
             while (words.size() < 4000)
                 words += kWords;
             return words;
         }(),
         true, true},
    };
    return table;
}

// The texts of the program's PRIVMSG lines to #a in bytes (after 0x03 "12", without CR LF).
std::vector<std::string> channelTexts(const std::string& bytes) {
    std::vector<std::string> texts;
    const std::string lead = std::string("PRIVMSG #a :") + kTextPrefix;
    for (const std::string& line : splitLines(bytes)) {
        if (line.rfind(lead, 0) != 0 || line.size() < lead.size() + 2)
            continue;
        std::string text = line.substr(lead.size(), line.size() - lead.size() - 2);
        if (text.rfind("\x02\x02", 0) == 0)
            text.erase(0, 2); // the code end before a leading digit or comma
        texts.push_back(std::move(text));
    }
    return texts;
}

} // namespace

class TestFaultBotService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void serviceFault_data();
    void serviceFault();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<NgircdSession> m_session;
};

void TestFaultBotService::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_session = std::make_unique<NgircdSession>();
    QString why;
    QVERIFY2(m_session->start(true, &why), qPrintable(why));
}

void TestFaultBotService::cleanupTestCase() {
    m_session.reset();
    m_boxes.reset();
}

void TestFaultBotService::serviceFault_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < faults().size(); ++i)
        QTest::newRow(faults()[i].name) << static_cast<int>(i);
}

void TestFaultBotService::serviceFault() {
    QFETCH(int, index);
    const ServiceFault& fault = faults()[static_cast<std::size_t>(index)];
    CIRCRView* window = m_session->window();
    QVERIFY(activate(window));

    const FaultService faultService(fault.script);
    QVERIFY(faultService.ready());
    const auto& service = faultService.scripted;
    m_boxes->clear();
    const std::size_t mark = m_session->proxy().fromClient().size();

    const std::string question = "me,fault " + std::to_string(index) + ": what is this?";
    QElapsedTimer clock;
    clock.start();
    UiStallProbe probe;
    m_session->ask(kChannel, question);
    if (fault.holds) {
        // While the worker waits on the service, the window goes on showing the channel.
        QVERIFY(waitUntil([&] { return service->accepted() == 1; }));
        m_session->ask(kChannel, "meanwhile " + std::to_string(index));
        const QString meanwhile = QStringLiteral(" <bob>>> meanwhile %1\n").arg(index);
        QVERIFY(waitUntil([&] { return channelPane(window).endsWith(meanwhile); }));
        QVERIFY(service->finished().empty());
    }
    const auto reply = m_session->waitForReply(kChannel, 40000);
    QVERIFY(reply);
    qInfo("answered after %lld ms", static_cast<long long>(clock.elapsed()));
    // Let the rest of the answer's lines arrive: they are paced by the send queue.
    QVERIFY(waitUntil(
        [] {
            IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
            return connection && connection->IsConnected() &&
                   IrcTestAccess::waitingToSend(*connection) == 0;
        },
        60000));
    m_session->asker().collectFor(300);

    // On the wire: the answer, cut to the message buffer, in lines within the limits.
    const std::string sent = m_session->proxy().fromClient().substr(mark);
    const QStringList problems = wireProblems(sent);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    std::string text;
    for (const std::string& piece : channelTexts(sent))
        text += piece;
    QVERIFY(text.size() <= 2500);
    if (!fault.longer)
        QCOMPARE(text, fault.answer);
    else
        QVERIFY2(text.size() > 2000 && fault.answer.compare(0, text.size(), text) == 0,
                 text.substr(0, 80).c_str());

    // In the window: the question, then the own line of the answer.
    const QString ownLine = QStringLiteral("<me>>> ");
    QVERIFY(waitUntil([&] { return channelPane(window).contains(ownLine); }, 60000));
    qInfo("own line shown after %lld ms; UI thread held %lld ms at most",
          static_cast<long long>(clock.elapsed()), static_cast<long long>(probe.longestGapMs()));
    const QString pane = channelPane(window);
    const QString shownAnswer = pane.mid(pane.lastIndexOf(ownLine) + ownLine.size());
    if (fault.answer == kQueryFailed) {
        // Only a refused connection shows its box; a service that stays silent does not.
        QString failure = shownAnswer;
        if (failure.endsWith(u'\n'))
            failure.chop(1);
        QCOMPARE(failure, QStringLiteral("查询失败"));
        QCOMPARE(m_boxes->texts(), fault.script ? QStringList() : QStringList{kConnectBox});
    } else {
        QVERIFY2(shownAnswer.startsWith(QString::fromStdString(ornex::text::GbkToUtf8(text))),
                 qPrintable(shownAnswer.left(80)));
        QVERIFY(shownAnswer.endsWith(u'\n'));
        // The window shows the answer as it went out, not more: a page of any size never
        // puts more than the message buffer into the pane (inserting 50 MB there holds the
        // user interface for seconds).
        QCOMPARE(shownAnswer.size(),
                 QString::fromStdString(ornex::text::GbkToUtf8(text)).size() + 1);
        QCOMPARE(m_boxes->texts(), QStringList());
    }

    if (service) {
        // The worker asked once, and it, not the service, ended a connection kept open.
        QVERIFY(waitUntil([&] { return service->finished().size() == 1; }));
        const auto record = service->finished().front();
        QVERIFY(record.request.rfind("GET /projects/infolab/ornexfarm.cgi?query=", 0) == 0);
        if (fault.keptOpen)
            QVERIFY(record.clientClosedFirst);
    }
    // The connection is still up, and bob still hears the program.
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(m_session->asker().isConnected());

    // The service answers again: bob's next question is answered, not held behind the fault.
    const FaultService answering([] {
        HttpScript script;
        script.send(testsupport::httpResponse("<p>Back again.</p>"));
        return script;
    });
    QVERIFY(answering.ready());
    m_session->ask(kChannel, "me,are you back?");
    const auto back = m_session->waitForReply(kChannel, 10000);
    QVERIFY(back);
    QVERIFY2(back->find("Back again.") != std::string::npos, back->c_str());
}

ORNEX_GUI_TEST_MAIN(TestFaultBotService)
#include "tst_fault_bot_service.moc"
