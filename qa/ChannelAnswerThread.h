// The channel answer worker: one thread per question addressed to the bot in IRC.
#pragma once

#include "WindowMessages.h"

#include <string>

// The record the dispatcher launches a worker with. The worker owns it from the launch on;
// the dispatcher keeps nothing of it.
struct ChannelQuestion {
    std::string m_strQuestion; // GBK bytes after the own nickname, line end included
    platform::HWND m_hWnd = 0; // the server view, which gets the answer or the failure
    std::string m_strOrigin;   // where the answer goes: the channel, or the sender of a
                               // private question
};

// What travels with WM_QA_ANSWER_READY (answer and origin) and WM_QA_FAILED (origin only) as
// the message's MsgParam. Every worker has a record of its own, so answers of questions that
// overlap never mix.
struct ChannelAnswer {
    std::string m_strOrigin;
    std::string m_strAnswer; // one line of plain text, GBK as the service sent it; may be empty
};

// The worker's body: asks the service and reduces its page to one line. On success it sends
// WM_QA_ANSWER_READY to the window and waits until the handler has returned; after a failed
// request (its message box shown by the UI thread and closed) it posts WM_QA_FAILED. Blocks;
// runs on the worker's thread. Always returns 0.
unsigned ChannelAnswerThread(ChannelQuestion question);

// Launches ChannelAnswerThread on a detached thread of its own and returns at once. False
// when no thread could be started: the question is dropped.
bool StartChannelAnswerThread(ChannelQuestion question);
