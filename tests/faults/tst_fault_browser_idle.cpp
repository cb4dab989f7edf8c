// The browser window against a question service that takes the connection and never
// answers: the view stays busy, and usable, until its bound of 30 seconds without data has
// passed; then it shows what arrived (nothing) and is idle again. The worker, not the
// service, ends the connection.
#include "BrowserFaults.h"
#include "GuiTestMain.h"
#include "ScriptedHttpServer.h"
#include "qa/core/PagePolicy.h"
#include "qa/core/QaSettings.h"

#include <QElapsedTimer>
#include <QFileInfo>

using namespace faulttest;
using browsertest::kBusyText;
using browsertest::kIdleText;
using browsertest::qaPane;

class TestFaultBrowserIdle : public QObject {
    Q_OBJECT
private slots:
    void silentServiceEndsAfterItsBound();
};

void TestFaultBrowserIdle::silentServiceEndsAfterItsBound() {
    CORNEXView* view = readyBrowserView();
    QVERIFY(view);
    testsupport::ScriptedHttpServer service([](const std::string&) {
        testsupport::HttpScript script;
        script.end = testsupport::HttpScript::End::KeepOpen;
        return script;
    });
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

    // After the bound: the page of what arrived, which is nothing, and idle again.
    QVERIFY(loads.waitForAnswer(view, qa::QA_BROWSER_IDLE_TIMEOUT_MS + 15000));
    qInfo("busy for %lld ms", static_cast<long long>(clock.elapsed()));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);
    QVERIFY(QFileInfo::exists(platform::TempPagePath()));
    // Nothing came: the page holds only the policy every page carries.
    QCOMPARE(browsertest::fileBytes(platform::TempPagePath()),
             QByteArray::fromStdString(qa::WithContentPolicy({})));
    QCOMPARE(boxes.texts().size(), 1);

    QVERIFY(testsupport::waitUntil([&] { return service.finished().size() == 1; }));
    const auto record = service.finished().front();
    QVERIFY(record.clientClosedFirst);
    // One worker only: the refused question never reached the service.
    QCOMPARE(service.accepted(), std::size_t(1));
}

ORNEX_GUI_TEST_MAIN(TestFaultBrowserIdle)
#include "tst_fault_browser_idle.moc"
