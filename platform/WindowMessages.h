// Window handles with posted and sent private messages.
//
// Worker threads never touch view objects: they hold a window handle and post or send a
// message to it. Delivery always happens on the user-interface thread. A message to a
// window that has gone is dropped, and the sender is told so.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace platform {

using HWND = std::uint64_t; // 0 is no window

// Optional data that travels with a message; the receiver casts it back.
using MsgParam = std::shared_ptr<const void>;

// Mixin for a window (a QObject on the UI thread) that receives private messages.
class CMessageWnd {
public:
    CMessageWnd(const CMessageWnd&) = delete;
    CMessageWnd& operator=(const CMessageWnd&) = delete;

    HWND GetSafeHwnd() const { return m_hWnd; }

    // Called on the UI thread for every message that reaches this window.
    virtual void OnWindowMessage(unsigned message, const MsgParam& param) = 0;

protected:
    // self is the QObject that is this window; it must outlive the mixin's use.
    explicit CMessageWnd(QObject* self);
    virtual ~CMessageWnd();

private:
    HWND m_hWnd;
};

// Queues the message for the window; returns false when the window does not exist.
// Callable from any thread.
bool PostMessage(HWND window, unsigned message, MsgParam param = {});

// Delivers the message and waits until the handler has returned; returns false when the
// window does not exist (or has gone before delivery). Callable from any thread; on the UI
// thread the handler runs at once.
bool SendMessage(HWND window, unsigned message, MsgParam param = {});

bool IsWindow(HWND window);

// Called once by the application on the UI thread before any worker starts.
void InitWindowMessages();

// After this, posts, sends and worker message boxes are dropped (the event loop is ending).
void ShutdownWindowMessages();

namespace detail {
// Runs fn on the UI thread and waits for it; false when the UI thread no longer takes work.
bool RunOnUiThreadAndWait(const std::function<void()>& fn);
} // namespace detail

} // namespace platform
