// Start to first window: starts a program and prints the milliseconds until its first
// top-level window is mapped on the X display (the moment the user sees it), then ends it.
//
//     window_probe [--keep-ms MS] PROGRAM [ARGS...]
//
// The window is recognised by the process id the toolkit puts on it (_NET_WM_PID), so
// windows of other programs on the same display do not count. Prints "timeout" after 30 s.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long windowPid(Display* display, Window window) {
    static const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long pid = -1;
    if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) == Success &&
        data && items == 1 && format == 32)
        pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

} // namespace

int main(int argc, char** argv) {
    int first = 1;
    int keepMs = 0;
    if (argc > 2 && std::strcmp(argv[1], "--keep-ms") == 0) {
        keepMs = std::atoi(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: %s [--keep-ms MS] PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[first], argv + first);
        std::_Exit(127);
    }
    const Clock::time_point deadline = start + std::chrono::seconds(30);
    double shownMs = -1;
    const int fd = ConnectionNumber(display);
    while (shownMs < 0 && Clock::now() < deadline) {
        if (!XPending(display)) {
            pollfd wait{fd, POLLIN, 0};
            ::poll(&wait, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify || event.xmap.override_redirect)
            continue;
        if (windowPid(display, event.xmap.window) == child)
            shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (shownMs >= 0)
        std::printf("%.1f\n", shownMs);
    else
        std::printf("timeout\n");
    std::fflush(stdout);
    if (keepMs > 0)
        ::usleep(static_cast<useconds_t>(keepMs) * 1000);
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    XCloseDisplay(display);
    return shownMs >= 0 ? 0 : 1;
}
