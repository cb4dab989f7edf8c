// The browser window against a question service that misbehaves: it refuses connections,
// sends 50 MB, breaks its chunked coding, closes or resets in the middle of the body, closes
// without a byte, answers with an error, or sends a page that tries to read a local file.
// Each time the view comes back idle, showing what arrived, a page of the program's own that
// says what happened, or the home page with the box the failure calls for; and once the
// service answers again the next question is answered.
#include "BrowserFaults.h"
#include "CAnswerPage.h"
#include "FaultTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "MessageBoxes.h"
#include "ScriptedHttpServer.h"
#include "qa/core/PagePolicy.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <memory>

using namespace faulttest;
using browsertest::kBusyText;
using browsertest::kIdleText;
using browsertest::qaPane;
using testsupport::HttpScript;

namespace {

const QString kConnectBox = QStringLiteral("连接到服务器失败!无法完成请求！");
constexpr std::size_t kFiftyMegabytes = 50u * 1024 * 1024;

struct BrowserFault {
    const char* name;
    std::function<HttpScript()> script; // empty: the service refuses connections
    QString shown;                      // text the view shows; empty: the home page comes back
    QByteArrayList notInPage;           // bytes the saved page must not hold
    bool keptOpen = false;              // the service never closes: the worker must
    qint64 minPageBytes = 0;            // the saved page holds at least this many bytes
    bool readsLocalFile = false;        // the page's scripts try to read /etc/passwd
    QString box = {};                   // with the home page back: the box; empty: connect box
    QString ownPage = {};               // the program's own page says this instead
};

const std::vector<BrowserFault>& faults() {
    static const std::vector<BrowserFault> table = {
        {"refuses connections", nullptr, QString(), {}},
        {"broken chunked coding: a chunk size that is no number",
         [] {
             HttpScript script;
             script.send(testsupport::chunkedHeader() +
                         testsupport::httpChunk("<p>first part</p>" + pageTail()) +
                         "zz\r\n<p>never shown</p>\r\n0\r\n\r\n");
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         QStringLiteral("first part"),
         {"never shown", "zz", "\r\n0\r\n"},
         true},
        {"broken chunked coding: chunk data longer than its size",
         [] {
             HttpScript script;
             const std::string chunk = "<p>whole chunk</p>" + pageTail();
             script.send(testsupport::chunkedHeader() + testsupport::httpChunk(chunk) + "5\r\n" +
                         "<p>too long for five</p>\r\n0\r\n\r\n");
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         QStringLiteral("whole chunk"),
         {"too long", "\r\n5\r\n"},
         true},
        {"closes in the middle of the body",
         [] {
             HttpScript script;
             script.send(testsupport::httpHeader(5000) + "<p>half a page</p>" + pageTail());
             return script;
         },
         QStringLiteral("half a page"),
         {}},
        {"page tries to read a local file",
         [] {
             // What the scripts could read lands in the page's title.
             const std::string page = R"(<html><head><title>none</title></head><body>
<p>probe page</p><script>
var seen = [];
function done(how) { seen.push(how); document.title = seen.join(','); }
fetch('file:///etc/passwd').then(function (r) { return r.text(); })
  .then(function (t) { done(t.indexOf('root') >= 0 ? 'fetch read' : 'fetch refused'); },
        function () { done('fetch refused'); });
var x = new XMLHttpRequest();
x.onload = function () { done(x.responseText.indexOf('root') >= 0 ? 'xhr read' : 'xhr refused'); };
x.onerror = function () { done('xhr refused'); };
try { x.open('GET', 'file:///etc/passwd'); x.send(); } catch (e) { done('xhr refused'); }
</script></body></html>)";
             HttpScript script;
             script.send(testsupport::httpResponse(page + pageTail()));
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         QStringLiteral("probe page"),
         {},
         true,
         0,
         true},
        {"sends 50 MB",
         [] {
             // A big page that is cheap to show: its bulk lies in a comment.
             HttpScript script;
             const std::string start = "<p>start of a big answer</p><!--";
             const std::string end = "-->" + pageTail();
             const std::string filler = "filler filler filler filler\n";
             const std::size_t repeat = kFiftyMegabytes / filler.size();
             script.send(
                 testsupport::httpHeader(start.size() + repeat * filler.size() + end.size()) +
                 start);
             script.send(filler, repeat);
             script.send(end);
             script.end = HttpScript::End::KeepOpen;
             return script;
         },
         // Past the bound of a page: the program's own page says so.
         QString(),
         {},
         true,
         0,
         false,
         QString(),
         QStringLiteral("回答太长")},
        {"closes without a byte",
         [] { return HttpScript(); },
         QString(),
         {},
         false,
         0,
         false,
         QString(),
         QStringLiteral("问答服务没有回答")},
        {"resets the connection in the middle of the body",
         [] {
             HttpScript script;
             script.send(testsupport::httpHeader(5000) + "<p>cut short</p>" + pageTail());
             script.pause(300);
             script.end = HttpScript::End::Reset;
             return script;
         },
         QStringLiteral("cut short"),
         {}},
        {"answers with an error status",
         [] {
             const std::string body = "<p>internal error</p>" + pageTail();
             HttpScript script;
             script.send("HTTP/1.1 500 Internal Server Error\r\nContent-Length: " +
                         std::to_string(body.size()) + "\r\n\r\n" + body);
             return script;
         },
         QStringLiteral("internal error"),
         {}},
    };
    return table;
}

// The service answers again: the next question's page is shown, not held behind the fault.
bool nextQuestionIsAnswered(CORNEXView* view) {
    const FaultService answering([] {
        HttpScript script;
        script.send(testsupport::httpResponse("<p>Back again.</p>" + pageTail()));
        return script;
    });
    if (!answering.ready())
        return false;
    browsertest::LoadWatch loads(view->Browser());
    browsertest::askByEnter(view, QStringLiteral("are you back"));
    return loads.waitForAnswer(view, 10000) && testsupport::waitUntil([&] {
               return browsertest::shownText(view).contains(QStringLiteral("Back again."));
           });
}

} // namespace

class TestFaultBrowser : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void serviceFault_data();
    void serviceFault();
};

void TestFaultBrowser::initTestCase() {
    QVERIFY(readyBrowserView());
    QVERIFY(QFileInfo::exists(platform::HomePagePath()));
}

void TestFaultBrowser::serviceFault_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < faults().size(); ++i)
        QTest::newRow(faults()[i].name) << static_cast<int>(i);
}

void TestFaultBrowser::serviceFault() {
    QFETCH(int, index);
    const BrowserFault& fault = faults()[static_cast<std::size_t>(index)];
    CORNEXView* view = readyBrowserView();
    QVERIFY(view);

    const FaultService faultService(fault.script);
    QVERIFY(faultService.ready());
    const auto& service = faultService.scripted;
    QFile::remove(platform::TempPagePath());

    // The box is recorded with the state the view had when it came.
    QStringList boxes;
    bool busyAtBox = false;
    platform::SetMessageBoxHook([&](const QString& text) {
        boxes << text;
        busyAtBox = view->IsBusy();
    });
    browsertest::LoadWatch loads(view->Browser());
    QElapsedTimer clock;
    clock.start();
    UiStallProbe probe;
    browsertest::askByEnter(view, QStringLiteral("what is fault %1").arg(index));
    QVERIFY(view->IsBusy());
    QCOMPARE(qaPane(), kBusyText);

    const bool toHome = fault.shown.isEmpty() && fault.ownPage.isEmpty();
    const bool loaded =
        toHome ? loads.waitFor(homePage(), 60000) : loads.waitForAnswer(view, 60000);
    platform::SetMessageBoxHook({});
    QVERIFY(loaded);
    qInfo("page shown after %lld ms; UI thread held %lld ms at most",
          static_cast<long long>(clock.elapsed()), static_cast<long long>(probe.longestGapMs()));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);

    if (toHome) {
        QCOMPARE(boxes, QStringList{fault.box.isEmpty() ? kConnectBox : fault.box});
        QVERIFY(busyAtBox); // the home page came after the box was closed
        QVERIFY(!QFile::exists(platform::TempPagePath()));
        QVERIFY(nextQuestionIsAnswered(view));
        return;
    }
    if (!fault.ownPage.isEmpty()) {
        // Never a blank view: the program's page says what happened and leads home.
        QCOMPARE(boxes, QStringList());
        QVERIFY(testsupport::waitUntil(
            [&] { return browsertest::shownText(view).contains(fault.ownPage); }, 20000));
        const QByteArray page = browsertest::fileBytes(platform::TempPagePath());
        QVERIFY(page.contains(QByteArray::fromStdString(platform::ToGbk(fault.ownPage))));
        QVERIFY(page.contains(QByteArray::fromStdString(std::string(qa::kPageContentPolicy))));
        QVERIFY(page.contains(CAnswerPage::HomePageUrl().toEncoded()));
        QVERIFY(nextQuestionIsAnswered(view));
        return;
    }
    QCOMPARE(boxes, QStringList());
    QVERIFY(testsupport::waitUntil(
        [&] { return browsertest::shownText(view).contains(fault.shown); }, 20000));
    const QByteArray page = browsertest::fileBytes(platform::TempPagePath());
    QVERIFY(page.contains(fault.shown.toUtf8()));
    for (const QByteArray& bytes : fault.notInPage)
        QVERIFY2(!page.contains(bytes), bytes.constData());
    QVERIFY(QFileInfo(platform::TempPagePath()).size() >= fault.minPageBytes);

    if (fault.readsLocalFile) {
        // The page's scripts never ran, so nothing was read: the title is the page's own.
        QTest::qWait(500);
        QCOMPARE(view->Browser()->title(), QStringLiteral("none"));
    }

    // The worker asked once, and it, not the service, ended a connection kept open.
    QVERIFY(testsupport::waitUntil([&] { return service->finished().size() == 1; }));
    const auto record = service->finished().front();
    QVERIFY(record.request.rfind("GET /projects/infolab/ornexfarm.cgi?query=what+is+fault+", 0) ==
            0);
    if (fault.keptOpen)
        QVERIFY(record.clientClosedFirst);
    QVERIFY(nextQuestionIsAnswered(view));
}

ORNEX_GUI_TEST_MAIN(TestFaultBrowser)
#include "tst_fault_browser.moc"
