// The answer bot, from bob's question in a channel of a real ngircd to the answer bob
// receives, against ornex-answerd on loopback. Two figures, one line each:
// - latency: the median and 90th percentile of N questions asked one after another
//   (--runs N, default 30) after a few unmeasured warm-up questions; target median < 100 ms.
//   They come one send interval apart, the pace the send queue lets one asker's lines go at
//   (faster questions wait their turn in the queue, as the burst below does);
// - burst: 50 questions written at once by one asker: as many answered, each with its own
//   answer, as one asker is owed at most, one busy notice for the rest, and the connection
//   still up afterwards (many askers at once: bench/fairness).
#include "AnswerBotSession.h"
#include "BenchSupport.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Startup.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using answerbot::AnswerBotSession;
using answerbot::kChannelA;

namespace {

constexpr int kWarmUpRuns = 3;
constexpr int kBurstQuestions = 50;
constexpr double kTargetMedianMs = 100.0;

const char* const kQuestions[] = {
    "me,what is the capital of France?", "me,what is 12 * 7?",
    "me,what is the capital of Japan?",  "me,what is the symbol of gold?",
    "me,what is the biggest planet?",
};

// One question; milliseconds until its answer arrived, or a negative value when none came.
double askOnce(AnswerBotSession& session, int run) {
    // The send queue's pace has let the last answer's line go again.
    QTest::qWait(static_cast<int>(ornex::limits::kSendInterval.count()));
    QElapsedTimer timer;
    timer.start();
    session.ask(kChannelA, kQuestions[run % std::size(kQuestions)]);
    if (!session.waitForReply(kChannelA, 10000))
        return -1;
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

bool runLatency(AnswerBotSession& session, int runs) {
    for (int i = 0; i < kWarmUpRuns; ++i) {
        if (askOnce(session, i) < 0) {
            std::printf("answer_bot latency: FAILED, a warm-up question got no answer\n");
            return false;
        }
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const double ms = askOnce(session, i);
        if (ms < 0) {
            std::printf("answer_bot latency: FAILED, question %d got no answer\n", i + 1);
            return false;
        }
        times.push_back(ms);
    }
    std::sort(times.begin(), times.end());
    const double median = bench::Percentile(times, 0.5);
    const bool ok = median < kTargetMedianMs;
    std::printf("answer_bot latency: median %.1f ms, p90 %.1f ms, max %.1f ms over %d questions "
                "(target median < %.0f ms): %s\n",
                median, bench::Percentile(times, 0.9), times.back(), runs, kTargetMedianMs,
                ok ? "ok" : "FAILED");
    return ok;
}

bool runBurst(AnswerBotSession& session) {
    // Every question has an answer of its own: "what is N + 1000?" gives "... = N+1000".
    std::string burst;
    for (int n = 1; n <= kBurstQuestions; ++n)
        burst += "PRIVMSG #a :me,what is " + std::to_string(n) + " + 1000?\r\n";
    QElapsedTimer timer;
    timer.start();
    session.asker().sendRaw(burst);

    std::multiset<int> answered;
    int mixed = 0;
    int busy = 0;
    const std::string busyText = "\xB2\xE9\xD1\xAF\xB7\xB1\xC3\xA6"; // "查询繁忙" in GBK
    const int expected = ornex::limits::kAnswersPerAsker;
    while (static_cast<int>(answered.size()) + mixed < expected || busy == 0) {
        const auto reply = session.waitForReply(kChannelA, 20000);
        if (!reply)
            break;
        if (reply->find(busyText) != std::string::npos) {
            ++busy;
            continue;
        }
        int found = 0;
        for (int n = 1; n <= kBurstQuestions; ++n) {
            if (reply->find("= " + std::to_string(n + 1000)) != std::string::npos) {
                answered.insert(n);
                ++found;
            }
        }
        if (found != 1)
            ++mixed;
    }
    const double allMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const std::set<int> distinct(answered.begin(), answered.end());
    // Still up: the program's connection, and a question asked afterwards is answered.
    const bool up = AfxGetMainFrame()->Irc()->IsConnected() && session.asker().isConnected() &&
                    askOnce(session, 0) >= 0;
    const bool ok = static_cast<int>(distinct.size()) == expected &&
                    static_cast<int>(answered.size()) == expected && mixed == 0 && busy == 1 && up;
    std::printf("answer_bot burst: %d questions from one asker, %zu answered (one asker is owed "
                "%d at most), %zu distinct, %d mixed, %d busy notice, all in %.1f ms, connection "
                "%s: %s\n",
                kBurstQuestions, answered.size(), expected, distinct.size(), mixed, busy, allMs,
                up ? "up" : "DOWN", ok ? "ok" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = bench::IntArg(argc, argv, "--runs", 30);
    bench::PrepareBenchProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    int result = 1;
    {
        testsupport::MessageBoxRecorder boxes; // a failed request must not wait on a click
        AnswerBotSession session;
        QString why;
        if (!session.start(&why)) {
            std::fprintf(stderr, "bench_answer_bot: %s\n", qPrintable(why));
            return 1;
        }
        const bool latencyOk = runLatency(session, runs);
        const bool burstOk = runBurst(session);
        result = latencyOk && burstOk ? 0 : 1;
    }
    return result;
}
