// Quitting with questions in flight to a service that never answers: the program connects to
// a scripted IRC server, joins #a, and questions to the bot from as many users as one
// connection asks at most arrive at once. Once the service holds as many as may run at once
// (the rest waiting), the user quits. The waiting questions are dropped, the running ones
// stopped (their sockets closed by the program), the pool is waited for and the program ends
// with status 0 within its bound for that, long before the questions' own idle bound would
// have ended them. The time from the quit command to the end is printed.
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "LoopbackListener.h"
#include "ProgramWindows.h"
#include "QuestionPool.h"
#include "Resource.h"
#include "ScriptedIrcServer.h"
#include "Startup.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include <QElapsedTimer>
#include <QTimer>

#include <atomic>
#include <cstdio>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// As many as one connection asks at once: each from a user owed nothing.
constexpr int kQuestions = ornex::limits::kConnectionAnswersOwedMost;

// A service that takes each connection and never sends a byte. It counts the connections
// that the program closed before the service stopped.
class SilentService {
public:
    SilentService() : m_listener(kQuestions, [this](int fd) { hold(fd); }) {}
    bool isListening() const { return m_listener.isListening(); }
    quint16 port() const { return m_listener.port(); }
    std::size_t accepted() const { return m_listener.accepted(); }
    int closedByProgram() const { return m_closedByProgram.load(); }
    void stop() { m_listener.stop(); }

private:
    void hold(int fd) {
        char buffer[4096];
        while (!m_listener.stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) { // the program hung up
                ++m_closedByProgram;
                break;
            }
        }
        ::close(fd);
    }

    testsupport::LoopbackListener m_listener;
    std::atomic<int> m_closedByProgram{0};
};

bool fail(const char* what) {
    std::fprintf(stderr, "FAIL: %s\n", what);
    return false;
}

// Runs inside the event loop: connect, join, ask the questions, quit once they are in flight.
bool askAndQuit(testsupport::ScriptedIrcServer& irc, SilentService& service,
                QElapsedTimer& sinceQuit) {
    QString why;
    if (!testsupport::connectProgram(irc.port(), QStringLiteral("ornex"), true, &why))
        return fail(qPrintable(why));
    if (!testsupport::typeJoin("#a") || !irc.waitForText("clever Dick"))
        return fail("joining #a");
    std::string burst;
    for (int i = 0; i < kQuestions; ++i)
        burst += ":user" + std::to_string(i) + "!u@h PRIVMSG #a :ornex,question " +
                 std::to_string(i) + "\r\n";
    irc.send(burst);
    QuestionPool* pool = QuestionPool::Instance();
    const int atOnce = ornex::limits::kQuestionsAtOnce;
    if (!testsupport::waitUntil([&] {
            return pool->InFlight() == kQuestions && pool->Running() == atOnce &&
                   service.accepted() == std::size_t(atOnce);
        }))
        return fail("every question in flight, 8 of them at the service");
    sinceQuit.start();
    AfxGetMainFrame()->OnCommand(ID_APP_EXIT);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    PrepareQtProcess();
    SilentService service;
    if (!service.isListening())
        return fail("silent service"), 1;
    qputenv("ORNEX_QA_SERVICE", "127.0.0.1:" + QByteArray::number(service.port()));

    QElapsedTimer sinceQuit;
    bool asked = false;
    int status = -1;
    {
        CORNEXApp app(argc, argv);
        if (!app.InitInstance())
            return fail("start"), 1;
        testsupport::MessageBoxRecorder boxes;
        testsupport::ScriptedIrcServer irc;
        QTimer::singleShot(0, &app, [&] {
            asked = askAndQuit(irc, service, sinceQuit);
            if (!asked)
                app.exit(1);
        });
        status = app.exec();
        if (!boxes.texts().isEmpty())
            return fail("no box at quit"), 1;
    } // the application object and with it the question pool are gone here
    const qint64 elapsed = sinceQuit.isValid() ? sinceQuit.elapsed() : -1;
    const int closed = service.closedByProgram();
    const std::size_t accepted = service.accepted();
    service.stop();

    bool ok = asked && status == 0;
    if (asked && status != 0)
        ok = fail("event loop ended with a status");
    // The waiting questions never reached the service; the running ones were hung up on.
    if (accepted != std::size_t(ornex::limits::kQuestionsAtOnce))
        ok = fail("only the running questions reached the service");
    if (closed != ornex::limits::kQuestionsAtOnce)
        ok = fail("the program closed every running question's connection");
    // Stopped, not left to their idle bound (which would take seconds).
    if (elapsed < 0 || elapsed > ornex::limits::kQuitWithQuestions.count())
        ok = fail("the program ends soon after the quit command");
    std::printf("quit with %d questions in flight (%d running): ended %lld ms after the quit "
                "command, status %d\n",
                kQuestions, ornex::limits::kQuestionsAtOnce, static_cast<long long>(elapsed),
                status);
    return ok ? 0 : 1;
}
