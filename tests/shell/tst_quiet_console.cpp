// The console stays quiet in normal use: nothing reaches standard error while the program
// starts, answers one question in its browser window and quits. It runs on an X server of its
// own (Xvfb), as on a desktop without a GPU, not on the offscreen platform, and the web
// engine's own processes write to the same standard error.
#include "AnswerService.h"
#include "BrowserTesting.h"
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Resource.h"
#include "Startup.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool fail(const char* what) {
    std::printf("FAIL: %s\n", what);
    return false;
}

// An X server on a display it picks itself; its number, or -1.
class XServer {
public:
    XServer() {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // It goes with the test, also when the test is killed or aborts.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::close(fds[0]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            const std::string fd = std::to_string(fds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x900x24",
                     "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string number;
        for (;;) {
            pollfd p{fds[0], POLLIN, 0};
            char c = 0;
            if (::poll(&p, 1, 20000) <= 0 || ::read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        ::close(fds[0]);
        if (!number.empty())
            m_display = std::atoi(number.c_str());
    }
    ~XServer() {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    int display() const { return m_display; }

private:
    pid_t m_pid = -1;
    int m_display = -1;
};

// Standard error goes to a file while it lives (also for the processes started meanwhile).
class CapturedStderr {
public:
    CapturedStderr() {
        char name[] = "/tmp/ornex-stderr-XXXXXX";
        m_file = ::mkstemp(name);
        ::unlink(name);
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(m_file, 2);
    }
    ~CapturedStderr() { Restore(); }
    // Back to the real standard error; what was written meanwhile.
    std::string Restore() {
        std::string text;
        if (m_saved < 0)
            return text;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
        ::lseek(m_file, 0, SEEK_SET);
        char buffer[4096];
        for (ssize_t n; (n = ::read(m_file, buffer, sizeof buffer)) > 0;)
            text.append(buffer, static_cast<std::size_t>(n));
        ::close(m_file);
        return text;
    }

private:
    int m_file = -1;
    int m_saved = -1;
};

bool askOneQuestion() {
    using namespace browsertest;
    // The browser window opens after the main window has been shown.
    if (!testsupport::waitUntil([] { return browserView() != nullptr; }, 20000))
        return fail("the browser window opens at start");
    CORNEXView* view = browserView();
    if (!testsupport::waitUntil([&] { return shownText(view).contains(QLatin1String("ORNEX")); },
                                20000))
        return fail("the home page shows");
    askByEnter(view, QStringLiteral("what is the capital of peru?"));
    if (!testsupport::waitUntil([&] { return shownText(view).contains(QLatin1String("Lima")); },
                                30000))
        return fail("the answer shows");
    AfxGetMainFrame()->OnCommand(ID_APP_EXIT);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    XServer x;
    if (x.display() < 0)
        return fail("Xvfb starts"), 1;
    // As on the user's desktop: the X platform, the web engine's own defaults.
    ::setenv("DISPLAY", (":" + std::to_string(x.display())).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");

    bool asked = false;
    int status = -1;
    CapturedStderr captured;
    PrepareQtProcess();
    {
        CORNEXApp app(argc, argv);
        if (!app.InitInstance())
            return fail("start"), 1;
        testsupport::AnswerService service;
        if (!service.isRunning())
            return fail("answer service"), 1;
        QTimer::singleShot(0, &app, [&] {
            asked = askOneQuestion();
            if (!asked)
                app.exit(1);
        });
        status = app.exec();
    }
    const std::string said = captured.Restore();

    bool ok = asked && status == 0;
    if (asked && status != 0)
        ok = fail("the program ends with status 0");
    if (!said.empty()) {
        std::printf("standard error:\n%s", said.c_str());
        ok = fail("nothing on standard error");
    }
    std::printf("start, one question, quit: %zu bytes on standard error\n", said.size());
    std::fflush(stdout);
    return ok ? 0 : 1;
}
