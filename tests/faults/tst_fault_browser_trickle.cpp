// The browser window against a question service that sends its answer one byte every
// 200 ms, on a connection it keeps open: the view stays busy while the bytes come (no bound
// cuts a slow answer that keeps coming) and shows the whole page once the response is
// complete by its length.
#include "BrowserFaults.h"
#include "GuiTestMain.h"
#include "ScriptedHttpServer.h"

#include <QElapsedTimer>

using namespace faulttest;
using browsertest::kIdleText;
using browsertest::qaPane;

class TestFaultBrowserTrickle : public QObject {
    Q_OBJECT
private slots:
    void trickledPageCompletes();
};

void TestFaultBrowserTrickle::trickledPageCompletes() {
    CORNEXView* view = readyBrowserView();
    QVERIFY(view);
    // Only a status line and the length, so that the trickle takes well under a minute.
    const std::string body = "<p>slow page</p>" + pageTail();
    const std::string response =
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    testsupport::ScriptedHttpServer service([&](const std::string&) {
        testsupport::HttpScript script;
        script.trickle(response, 200);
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
    browsertest::askByEnter(view, QStringLiteral("what is slow"));
    QVERIFY(loads.waitForAnswer(view, 120000));
    qInfo("%zu bytes trickled in %lld ms", response.size(),
          static_cast<long long>(clock.elapsed()));
    QVERIFY(!view->IsBusy());
    QCOMPARE(qaPane(), kIdleText);
    QCOMPARE(boxes.texts(), QStringList());

    // Every byte arrived before the page was made: it ends with the body, tail cut.
    const QByteArray page = browsertest::fileBytes(platform::TempPagePath());
    QVERIFY(page.endsWith("<p>slow page</p>"));
    QVERIFY(testsupport::waitUntil(
        [&] { return browsertest::shownText(view).contains(QStringLiteral("slow page")); }));
    // The length ended the response; the worker closed the connection the service kept.
    QVERIFY(testsupport::waitUntil([&] { return service.finished().size() == 1; }));
    const auto record = service.finished().front();
    QCOMPARE(record.bytesSent, std::uint64_t(response.size()));
    QVERIFY(record.clientClosedFirst);
}

ORNEX_GUI_TEST_MAIN(TestFaultBrowserTrickle)
#include "tst_fault_browser_trickle.moc"
