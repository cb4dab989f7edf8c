/*
 * Maps numeric handles to live windows and carries messages to them on the UI thread. A window
 * enters the shared, mutex-guarded registry when constructed and leaves it when destroyed. Posts,
 * and sends from other threads, are run through a dispatcher object that lives on the UI thread,
 * so InitWindowMessages must come before them; a send made on the UI thread calls the window
 * directly.
 */
#include "WindowMessages.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Entry {
    QPointer<QObject> object;
    // Used only while object is non-null, since a raw pointer cannot tell that its window has
    // gone.
    CMessageWnd* window;
};

struct Registry {
    std::mutex mutex;
    std::unordered_map<HWND, Entry> windows;
    // Counts up from 1, so 0 stays "no window" and a handle is not given out again to a later
    // window.
    HWND next = 1;
    QPointer<QObject> dispatcher; // lives on the UI thread
    std::atomic<bool> open{false};
};

Registry& registry() {
    static Registry r;
    return r;
}

bool onUiThread() {
    auto* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

// Looks the window up at delivery time, on the UI thread, so a window destroyed after the
// message was queued is never reached.
void deliver(HWND window, unsigned message, const MsgParam& param, bool* delivered) {
    // Filled in under the lock but called after its release: the handler may post messages or
    // create windows, which lock the same non-recursive mutex.
    CMessageWnd* target = nullptr;
    {
        Registry& r = registry();
        std::lock_guard<std::mutex> lock(r.mutex);
        auto it = r.windows.find(window);
        if (it != r.windows.end() && it->second.object)
            target = it->second.window;
    }
    if (delivered)
        *delivered = target != nullptr;
    if (target)
        target->OnWindowMessage(message, param);
}

QObject* dispatcher() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.open ? r.dispatcher.data() : nullptr;
}

} // namespace

CMessageWnd::CMessageWnd(QObject* self) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    m_hWnd = r.next++;
    r.windows[m_hWnd] = Entry{QPointer<QObject>(self), this};
}

CMessageWnd::~CMessageWnd() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.windows.erase(m_hWnd);
}

bool IsWindow(HWND window) {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    auto it = r.windows.find(window);
    return it != r.windows.end() && it->second.object;
}

void InitWindowMessages() {
    Registry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // A repeated call keeps the existing dispatcher and its aboutToQuit connection, and only
    // reopens the queue.
    if (!r.dispatcher) {
        // Parented to the application, so it goes with it.
        auto* d = new QObject(QCoreApplication::instance());
        d->setObjectName(QStringLiteral("platform.dispatcher"));
        r.dispatcher = d;
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit,
                         [] { ShutdownWindowMessages(); });
    }
    r.open = true;
}

void ShutdownWindowMessages() {
    registry().open = false;
}

bool PostMessage(HWND window, unsigned message, MsgParam param) {
    if (!IsWindow(window))
        return false;
    QObject* d = dispatcher();
    if (!d)
        return false;
    // The lambda holds its own copy of param, which keeps the data alive until delivery. True
    // means queued; the window may still go before its turn.
    return QMetaObject::invokeMethod(
        d, [window, message, param] { deliver(window, message, param, nullptr); },
        Qt::QueuedConnection);
}

bool SendMessage(HWND window, unsigned message, MsgParam param) {
    if (onUiThread()) {
        bool delivered = false;
        deliver(window, message, param, &delivered);
        return delivered;
    }
    if (!IsWindow(window))
        return false;
    bool delivered = false;
    // Capturing locals by reference works because this thread blocks until the lambda has run.
    if (!detail::RunOnUiThreadAndWait([&] { deliver(window, message, param, &delivered); }))
        return false;
    return delivered;
}

bool detail::RunOnUiThreadAndWait(const std::function<void()>& fn) {
    // A blocking queued call to the caller's own thread would deadlock, so fn runs directly here.
    if (onUiThread()) {
        fn();
        return true;
    }
    QObject* d = dispatcher();
    if (!d)
        return false;
    return QMetaObject::invokeMethod(d, fn, Qt::BlockingQueuedConnection);
}

} // namespace platform
