// Fairness of the answer bot and the browser window's Stop, against a real ornex-answerd.
// Three figures, one line each:
// - flood: over a scripted IRC server, one asker writes 200 questions at once; 3 s later a
//   second asker asks one, 10 s after that a third. Each of them has its answer on the wire
//   within 6 s of asking; the first asker is owed at most 3 answers at any time and hears
//   "busy" once; the server PINGs every 250 ms throughout and every PONG comes within 100 ms;
//   the connection stays up.
// - inspircd: 20 askers on inspircd with its flood limits on each write 5 questions at once;
//   every asker has a first answer within 40 s (2 s per asker) of the burst, and the program
//   is not disconnected.
// - stop: the browser window asks a service that never answers and Stop is given once the
//   service has the question: idle again within 100 ms, and the next question's answer page
//   shown.
#include "AnswerService.h"
#include "BenchSupport.h"
#include "BrowserTesting.h"
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "CORNEXView.h"
#include "InspircdServer.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "ProgramWindows.h"
#include "QuestionPool.h"
#include "Resource.h"
#include "ScriptedHttpServer.h"
#include "ScriptedIrcServer.h"
#include "Startup.h"
#include "TestSupport.h"
#include "core/Limits.h"
#include "qa/core/ServiceEndpoint.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testsupport::waitUntil;

namespace {

constexpr int kFloodQuestions = 200;
constexpr qint64 kAnswerTargetMs = 6000;
constexpr qint64 kPongTargetMs = 100;
constexpr int kPingEveryMs = 250;
constexpr int kBurstAskers = 20;
constexpr int kBurstQuestionsEach = 5;
constexpr qint64 kFirstAnswerTargetMs = 2000 * kBurstAskers;
constexpr qint64 kStopTargetMs = 100;

const std::string kBusy = "\xB2\xE9\xD1\xAF\xB7\xB1\xC3\xA6"; // "查询繁忙" in GBK

std::string Prefix(const std::string& nick) {
    return ":" + nick + "!~" + nick + "@127.0.0.1 ";
}

// The program's connection while it is up; null otherwise.
IrcConnection* ProgramConnection() {
    IrcRouter* irc = AfxGetMainFrame()->Irc();
    IrcConnection* connection = irc ? IrcTestAccess::connection(*irc) : nullptr;
    return connection && connection->IsConnected() ? connection : nullptr;
}

bool RunFlood() {
    testsupport::ScriptedIrcServer server;
    QString why;
    if (!server.isListening() ||
        !testsupport::connectProgram(server.port(), QStringLiteral("me"), true, &why) ||
        !waitUntil([&] { return ProgramConnection() != nullptr; }) ||
        !testsupport::typeJoin("#c") || !server.waitForText("clever Dick")) {
        std::printf("fairness flood: FAILED, the program did not join (%s)\n", qPrintable(why));
        return false;
    }
    // Every line from the program, stamped on arrival by a 1 ms scan (the server shares the
    // program's event loop, so a late stamp is a late program); the server's PINGs, and how
    // long each PONG took.
    QElapsedTimer clock;
    clock.start();
    std::vector<std::pair<qint64, std::string>> arrived;
    std::map<int, qint64> pingSentAt;
    qint64 worstPong = 0;
    int pings = 0;
    int pongs = 0;
    std::size_t seen = server.received().size();
    int mostAsked = 0;   // what the first asker is owed at most: asked,
    int mostWaiting = 0; // and waiting in the send queue
    QTimer scan;
    QObject::connect(&scan, &QTimer::timeout, [&] {
        for (; seen < server.received().size(); ++seen) {
            const std::string& line = server.received()[seen];
            arrived.emplace_back(clock.elapsed(), line);
            if (line.rfind("PONG :p", 0) != 0)
                continue;
            const auto sent = pingSentAt.find(std::atoi(line.c_str() + 7));
            if (sent != pingSentAt.end()) {
                worstPong = std::max(worstPong, clock.elapsed() - sent->second);
                pingSentAt.erase(sent);
                ++pongs;
            }
        }
        mostAsked = std::max(mostAsked, QuestionPool::Instance()->OwedTo("flooder"));
        if (const IrcConnection* connection = ProgramConnection())
            mostWaiting =
                std::max(mostWaiting, static_cast<int>(connection->AnswersWaitingFor("flooder")));
    });
    scan.start(1);
    QTimer pinger;
    QObject::connect(&pinger, &QTimer::timeout, [&] {
        server.send("PING :p" + std::to_string(++pings) + "\r\n");
        pingSentAt[pings] = clock.elapsed();
    });
    pinger.start(kPingEveryMs);
    // When the program's answer holding text arrived, from asked on; -1 when none did.
    const auto answeredAfter = [&](const std::string& text, qint64 asked) -> qint64 {
        for (const auto& [at, line] : arrived) {
            if (line.rfind("PRIVMSG #c :", 0) == 0 && line.find(text) != std::string::npos)
                return at - asked;
        }
        return -1;
    };

    std::string burst;
    for (int n = 1; n <= kFloodQuestions; ++n)
        burst += Prefix("flooder") + "PRIVMSG #c :me,what is " + std::to_string(n) + " + 1000?\r\n";
    server.send(burst);
    waitUntil([] { return false; }, 3000); // the second asker comes 3 s later
    const qint64 secondAsked = clock.elapsed();
    server.send(Prefix("second") + "PRIVMSG #c :me,what is 5000 + 1000?\r\n");
    waitUntil([&] { return answeredAfter("5000 + 1000 = 6000", secondAsked) >= 0; }, 60000);
    waitUntil([] { return false; }, 10000); // the third 10 s after that
    const qint64 thirdAsked = clock.elapsed();
    server.send(Prefix("third") + "PRIVMSG #c :me,what is 7000 + 1000?\r\n");
    waitUntil([&] { return answeredAfter("7000 + 1000 = 8000", thirdAsked) >= 0; }, 60000);
    waitUntil([] { return false; }, 1000);
    pinger.stop();
    waitUntil([&] { return pingSentAt.empty(); }, 1000);
    scan.stop();
    const qint64 second = answeredAfter("5000 + 1000 = 6000", secondAsked);
    const qint64 third = answeredAfter("7000 + 1000 = 8000", thirdAsked);

    int busy = 0;
    int flooderAnswers = 0;
    for (const auto& [at, line] : arrived) {
        if (line.rfind("PRIVMSG #c :", 0) != 0)
            continue;
        busy += line.find(kBusy) != std::string::npos ? 1 : 0;
        flooderAnswers += line.find(" + 1000 = ") != std::string::npos &&
                          line.find("5000 + ") == std::string::npos &&
                          line.find("7000 + ") == std::string::npos;
    }
    const bool up = ProgramConnection() != nullptr && server.hasClient();
    const bool ok = second >= 0 && second <= kAnswerTargetMs && third >= 0 &&
                    third <= kAnswerTargetMs && mostAsked <= ornex::limits::kAnswersPerAsker &&
                    mostWaiting <= ornex::limits::kAnswersPerAsker && busy == 1 && pongs == pings &&
                    worstPong <= kPongTargetMs && up;
    std::printf(
        "fairness flood: %d questions from one asker, %d answered, %d busy notice; second "
        "asker answered in %lld ms, third in %lld ms (target <= %lld ms); first asker "
        "owed at most %d asked and %d waiting (target <= %d); %d PINGs, %d PONGs, slowest %lld "
        "ms (target <= %lld ms); connection %s: %s\n",
        kFloodQuestions, flooderAnswers, busy, static_cast<long long>(second),
        static_cast<long long>(third), static_cast<long long>(kAnswerTargetMs), mostAsked,
        mostWaiting, ornex::limits::kAnswersPerAsker, pings, pongs,
        static_cast<long long>(worstPong), static_cast<long long>(kPongTargetMs),
        up ? "up" : "DOWN", ok ? "ok" : "FAILED");
    testsupport::closeAllWindows();
    return ok;
}

bool RunInspircd() {
    testsupport::InspircdServer server;
    if (!server.start()) {
        std::printf("fairness inspircd: FAILED, inspircd did not start\n");
        return false;
    }
    std::vector<std::unique_ptr<testsupport::IrcTestClient>> askers;
    for (int i = 0; i < kBurstAskers; ++i) {
        auto asker = std::make_unique<testsupport::IrcTestClient>();
        if (!asker->connectTo(server.port()) || !asker->registerAs("asker" + std::to_string(i)) ||
            !asker->join("#c")) {
            std::printf("fairness inspircd: FAILED, asker %d did not join\n", i);
            return false;
        }
        askers.push_back(std::move(asker));
    }
    QString why;
    if (!testsupport::connectProgram(server.port(), QStringLiteral("me"), true, &why) ||
        !testsupport::typeJoin("#c") || !askers.front()->waitForText("clever Dick", 20000)) {
        std::printf("fairness inspircd: FAILED, the program did not join (%s)\n", qPrintable(why));
        return false;
    }
    // A bot that has been in the channel a while: its join's lines are sent and the send
    // queue's burst has come back.
    waitUntil([] {
        return ProgramConnection() && IrcTestAccess::waitingToSend(*ProgramConnection()) == 0;
    });
    waitUntil([] { return false; }, static_cast<int>(ornex::limits::kSendInterval.count()) *
                                        ornex::limits::kSendBurstLines);
    // Each asker's five questions in one write, all askers at once. Asker i asks about
    // i * 100 + k, so each answer names its asker.
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kBurstAskers; ++i) {
        std::string burst;
        for (int k = 1; k <= kBurstQuestionsEach; ++k)
            burst += "PRIVMSG #c :me,what is " + std::to_string(i * 100 + k) + " + 1000?\r\n";
        askers[static_cast<std::size_t>(i)]->sendRaw(burst);
    }
    // The first answer of each asker, as the watcher (asker 0) sees the channel.
    std::map<int, qint64> firstAnswer;
    std::size_t seen = 0;
    waitUntil(
        [&] {
            const auto& lines = askers.front()->received();
            for (; seen < lines.size(); ++seen) {
                const std::string& line = lines[seen];
                if (line.rfind(":me!", 0) != 0 || line.find(" PRIVMSG #c :") == std::string::npos)
                    continue;
                const std::size_t at = line.find(" + 1000 = ");
                if (at == std::string::npos)
                    continue;
                std::size_t start = at;
                while (start > 0 && std::isdigit(static_cast<unsigned char>(line[start - 1])))
                    --start;
                const int asker = std::atoi(line.c_str() + start) / 100;
                firstAnswer.emplace(asker, clock.elapsed());
            }
            return static_cast<int>(firstAnswer.size()) == kBurstAskers;
        },
        static_cast<int>(kFirstAnswerTargetMs) * 3);
    qint64 slowest = 0;
    for (const auto& [asker, ms] : firstAnswer)
        slowest = std::max(slowest, ms);
    bool errors = false;
    for (const auto& asker : askers) {
        for (const std::string& line : asker->received())
            errors = errors || line.rfind("ERROR", 0) == 0;
    }
    const bool up = ProgramConnection() != nullptr;
    const bool ok = static_cast<int>(firstAnswer.size()) == kBurstAskers &&
                    slowest <= kFirstAnswerTargetMs && up && !errors;
    std::printf("fairness inspircd: %d askers x %d questions at once, %zu first answers, the "
                "last after %lld ms (target <= %lld ms); connection %s: %s\n",
                kBurstAskers, kBurstQuestionsEach, firstAnswer.size(),
                static_cast<long long>(slowest), static_cast<long long>(kFirstAnswerTargetMs),
                up ? "up" : "DOWN", ok ? "ok" : "FAILED");
    testsupport::closeAllWindows();
    return ok;
}

bool RunStop() {
    CORNEXView* view = browsertest::browserView();
    if (!view || !waitUntil([&] { return !view->IsBusy(); })) {
        std::printf("stop: FAILED, no browser window\n");
        return false;
    }
    browsertest::activate(view);
    testsupport::ScriptedHttpServer silent([](const std::string&) {
        testsupport::HttpScript script;
        script.end = testsupport::HttpScript::End::KeepOpen;
        return script;
    });
    silent.pointWorkersHere();
    browsertest::askByEnter(view, QStringLiteral("what is the capital of France"));
    if (!waitUntil([&] { return silent.accepted() == 1; })) {
        std::printf("stop: FAILED, the question did not reach the service\n");
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    view->OnCmdMsg(ID_BROWSER_STOP, platform::CmdCall::Run, nullptr);
    waitUntil([&] { return !view->IsBusy() && browsertest::qaPane() == browsertest::kIdleText; },
              5000);
    const qint64 idleMs = clock.elapsed();
    waitUntil([&] { return silent.finished().size() == 1; }, 5000);
    const qint64 closedMs = clock.elapsed();

    testsupport::ScriptedHttpServer answering([](const std::string&) {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>Paris.</p>"));
        return script;
    });
    answering.pointWorkersHere();
    browsertest::LoadWatch loads(view->Browser());
    QElapsedTimer next;
    next.start();
    browsertest::askByEnter(view, QStringLiteral("what is the capital of France"));
    const bool answered = loads.waitForAnswer(view, 10000);
    const qint64 nextMs = next.elapsed();
    const bool ok = idleMs <= kStopTargetMs && silent.finished().size() == 1 && answered;
    std::printf("stop: idle %lld ms after Stop (target <= %lld ms), the worker's connection "
                "closed after %lld ms, the next question's page shown %lld ms after Enter: %s\n",
                static_cast<long long>(idleMs), static_cast<long long>(kStopTargetMs),
                static_cast<long long>(closedMs), static_cast<long long>(nextMs),
                ok ? "ok" : "FAILED");
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    bench::PrepareBenchProcess();
    CORNEXApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    bool ok = false;
    {
        testsupport::MessageBoxRecorder boxes; // a failed request must not wait on a click
        testsupport::AnswerService service;
        if (!service.isRunning()) {
            std::fprintf(stderr, "bench_fairness: %s\n", qPrintable(service.errorString()));
            return 1;
        }
        const bool stopOk = RunStop();
        // The stop run pointed the workers at services of its own.
        qa::SetServiceEndpoint(qa::QaEndpoint{service.host().toStdString(), service.port()});
        const bool floodOk = RunFlood();
        const bool inspircdOk = RunInspircd();
        ok = stopOk && floodOk && inspircdOk;
    }
    return ok ? 0 : 1;
}
