// The browser window's question worker: one thread per question.
#pragma once

#include "WindowMessages.h"

#include <string>

// The record a worker is launched with. Each worker gets a copy of its own, so nothing is
// shared with the view, which may ask again (once idle) or go away while the worker runs.
struct BrowserQuery {
    std::string m_strQuestion; // form-encoded GBK bytes
    platform::HWND m_hWnd = 0; // the view that launched the worker
};

// The worker's body: asks the service, saves the answer page as data/temp.htm under the
// working directory and posts WM_QA_PAGE_READY to the window; after a failure (its message
// box shown by the UI thread and closed) it posts WM_QA_FAILED. Returns the exit code, 1 for
// a saved page and 0 after a failure. Blocks; runs on the worker's thread.
unsigned BrowserQueryThread(BrowserQuery query);

// Launches BrowserQueryThread with the record on a thread of its own. The thread is not
// kept: it ends by itself after posting its message, also when the view has gone. When no
// thread can be started, WM_QA_FAILED is posted at once.
void StartBrowserQueryThread(BrowserQuery query);
