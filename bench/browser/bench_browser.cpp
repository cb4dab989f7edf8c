// One browser question, from Enter in the input line to the answer page loaded in the web
// view, against ornex-answerd on loopback with kept-alive connections. Prints the median and
// the 90th percentile of N runs (--runs N, default 30) after a few unmeasured warm-up runs.
#include "AnswerService.h"
#include "BenchSupport.h"
#include "BrowserTesting.h"
#include "CORNEXApp.h"
#include "DataPaths.h"
#include "Startup.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWarmUpRuns = 3;
constexpr double kTargetMedianMs = 150.0;

const char* const kQuestions[] = {
    "what is the capital of France", "what is 12 * 7",
    "what is the symbol of gold",    "what is the capital of Japan",
    "what is the biggest planet",
};

// One question; the time in milliseconds, or a negative value when the page never came.
double askOnce(CORNEXView* view, int run) {
    browsertest::LoadWatch loads(view->Browser());
    view->InputLine()->setText(QString::fromLatin1(kQuestions[run % std::size(kQuestions)]));
    QElapsedTimer timer;
    // The time is that of the last load to finish before the view rests at the answer: the
    // wait itself looks at the view only every few milliseconds.
    qint64 loadedNs = -1;
    const QMetaObject::Connection connection =
        QObject::connect(view->Browser(), &QWebEngineView::loadFinished, view,
                         [&](bool) { loadedNs = timer.nsecsElapsed(); });
    timer.start();
    QTest::keyClick(view->InputLine(), Qt::Key_Return);
    const bool shown = loads.waitForAnswer(view, 30000);
    QObject::disconnect(connection);
    if (!shown || loadedNs < 0)
        return -1;
    return static_cast<double>(loadedNs) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = bench::IntArg(argc, argv, "--runs", 30);
    bench::PrepareBenchProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    testsupport::AnswerService service;
    if (!service.isRunning()) {
        std::fprintf(stderr, "bench_browser: ornex-answerd did not start: %s\n",
                     qPrintable(service.errorString()));
        return 1;
    }
    CORNEXView* view = browsertest::browserView();
    const auto homeShown = [&] {
        return browsertest::runJavaScript(view->Browser()->page(),
                                          QStringLiteral("document.readyState"))
                   .toString() == QLatin1String("complete");
    };
    if (!view || !testsupport::waitUntil(homeShown, 30000)) {
        std::fprintf(stderr, "bench_browser: the browser window did not open its home page\n");
        return 1;
    }

    std::vector<double> times;
    for (int run = 0; run < kWarmUpRuns + runs; ++run) {
        const double ms = askOnce(view, run);
        if (ms < 0) {
            std::fprintf(stderr, "bench_browser: run %d: no answer page within 30 s\n", run);
            return 1;
        }
        if (run >= kWarmUpRuns)
            times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = bench::Percentile(times, 0.5);
    const double p90 = bench::Percentile(times, 0.9);
    std::printf("bench_browser: Enter to answer page loaded, N=%d, keep-alive ornex-answerd: "
                "median %.1f ms, p90 %.1f ms (target median < %.0f ms: %s)\n",
                runs, median, p90, kTargetMedianMs, median < kTargetMedianMs ? "met" : "MISSED");
    return 0;
}
