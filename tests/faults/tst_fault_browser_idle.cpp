// The browser window against a question service that takes the connection and never
// answers. Left alone, the view stays busy, and usable, until its bound of 30 seconds without
// data has passed; then it shows the program's own page saying the question timed out and is
// idle again. Stopped, it is idle at once: the worker closes its connection, the page shown
// before stays, and the next question is asked and answered right away. The worker, not the
// service, ends the connection.
#include "BrowserFaults.h"
#include "CAnswerPage.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "Resource.h"
#include "ScriptedHttpServer.h"
#include "qa/core/PagePolicy.h"
#include "qa/core/QaSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace faulttest;
using browsertest::kBusyText;
using browsertest::kIdleText;
using browsertest::qaPane;

namespace {

testsupport::HttpScript silentScript(const std::string&) {
    testsupport::HttpScript script;
    script.end = testsupport::HttpScript::End::KeepOpen;
    return script;
}

} // namespace

class TestFaultBrowserIdle : public QObject {
    Q_OBJECT
private slots:
    void stopGivesTheWindowBack();
    void silentServiceEndsAfterItsBound();
};

void TestFaultBrowserIdle::stopGivesTheWindowBack() {
    CORNEXView* view = readyBrowserView();
    QVERIFY(view);
    testsupport::MessageBoxRecorder boxes;
    const QUrl before = view->Browser()->url();

    testsupport::ScriptedHttpServer silent(silentScript);
    QVERIFY(silent.isListening());
    silent.pointWorkersHere();
    browsertest::askByEnter(view, QStringLiteral("what is the capital of France"));
    QVERIFY(testsupport::waitUntil([&] { return silent.accepted() == 1; }));
    QVERIFY(view->IsBusy());

    // Stop, as the "ORNEX控制" menu gives it: idle at once, the page shown before stays.
    QVERIFY(view->OnCmdMsg(ID_BROWSER_STOP, platform::CmdCall::Run, nullptr));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);
    // The worker gave up its connection long before the service's silence would have ended it.
    QVERIFY(testsupport::waitUntil([&] { return silent.finished().size() == 1; }, 5000));
    QVERIFY(silent.finished().front().clientClosedFirst);
    QCOMPARE(view->Browser()->url(), before);
    QCOMPARE(boxes.texts(), QStringList());

    // A new question goes at once, and its answer is shown.
    testsupport::ScriptedHttpServer answering([](const std::string&) {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>Paris, at last.</p>" + pageTail()));
        return script;
    });
    QVERIFY(answering.isListening());
    answering.pointWorkersHere();
    browsertest::LoadWatch loads(view->Browser());
    browsertest::askByEnter(view, QStringLiteral("what is the capital of France"));
    QVERIFY(view->IsBusy());
    QVERIFY(loads.waitForAnswer(view, 10000));
    QVERIFY(testsupport::waitUntil(
        [&] { return browsertest::shownText(view).contains(QStringLiteral("Paris, at last.")); }));
    QVERIFY(!view->IsBusy());
    QCOMPARE(boxes.texts(), QStringList());
    // The stopped question's result never came to replace it.
    QCOMPARE(silent.accepted(), std::size_t(1));
}

void TestFaultBrowserIdle::silentServiceEndsAfterItsBound() {
    CORNEXView* view = readyBrowserView();
    QVERIFY(view);
    testsupport::ScriptedHttpServer service(silentScript);
    QVERIFY(service.isListening());
    service.pointWorkersHere();
    QFile::remove(platform::TempPagePath());
    testsupport::MessageBoxRecorder boxes;

    browsertest::LoadWatch loads(view->Browser());
    QElapsedTimer clock;
    clock.start();
    browsertest::askByEnter(view, QStringLiteral("what is the capital of France"));
    QVERIFY(testsupport::waitUntil([&] { return service.accepted() == 1; }));

    // Busy, and the window still takes input: a second question is refused with its box.
    testsupport::waitUntil([] { return false; }, 1000);
    QVERIFY(view->IsBusy());
    QCOMPARE(qaPane(), kBusyText);
    browsertest::askByEnter(view, QStringLiteral("what is the capital of Japan"));
    QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Wait a moment please.I'm busy!")});
    QVERIFY(view->IsBusy());
    QVERIFY(!loads.waitForAnswer(view, 0));

    // After the bound: the program's own page says the question timed out; idle again.
    QVERIFY(loads.waitForAnswer(view, qa::QA_BROWSER_IDLE_TIMEOUT_MS + 15000));
    qInfo("busy for %lld ms", static_cast<long long>(clock.elapsed()));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);
    QVERIFY(testsupport::waitUntil(
        [&] { return browsertest::shownText(view).contains(QStringLiteral("查询超时")); }));
    const QByteArray page = browsertest::fileBytes(platform::TempPagePath());
    QVERIFY(page.contains(QByteArray::fromStdString(std::string(qa::kPageContentPolicy))));
    QVERIFY(page.contains(QByteArray::fromStdString(platform::ToGbk(QStringLiteral("查询超时")))));
    QCOMPARE(boxes.texts().size(), 1);
    // Its link leads home.
    browsertest::runJavaScript(view->Browser()->page(),
                               QStringLiteral("document.querySelector('a').click()"));
    QVERIFY(loads.waitFor(CAnswerPage::HomePageUrl()));

    QVERIFY(testsupport::waitUntil([&] { return service.finished().size() == 1; }));
    const auto record = service.finished().front();
    QVERIFY(record.clientClosedFirst);
    // One worker only: the refused question never reached the service.
    QCOMPARE(service.accepted(), std::size_t(1));
}

ORNEX_GUI_TEST_MAIN(TestFaultBrowserIdle)
#include "tst_fault_browser_idle.moc"
