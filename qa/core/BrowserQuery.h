// The browser window's question worker, without its thread: ask, read, save the page.
#pragma once

#include "qa/core/QaSettings.h"
#include "qa/core/QuestionRequest.h"

#include <string>
#include <string_view>

namespace qa {

class StopToken;

enum class BrowserQueryResult {
    PageReady, // the answer page is saved
    Failed,    // the request did not go out (after its box), or the page could not be saved
    // The service brought no page: nothing is saved and no box shown; the caller shows a
    // page of its own that says which (FailurePage).
    TimedOut, // the idle bound or the deadline passed before any page came
    NoAnswer, // the service closed (or the connection failed) without a page
    TooLong,  // the response passed the bounds of a page
};

// Sends the encoded question with the 1024-byte request buffer, reads the response until it
// is complete, closed, failed or idle for idleTimeoutMs (negative: no bound), makes the
// answer page (BrowserPageBuilder, FinishBrowserPage) and writes it to savePath, created or
// emptied. A page that holds nothing but white space is no page. Failed after the box of
// SendQuestionRequest, or after "无法保存回答页面!" when the file cannot be written. When
// stop is given, its deadline ends the reading as the idle bound does; a raised stop ends it
// with Failed and no box, nothing saved. Blocks; run it on a worker thread.
BrowserQueryResult RunBrowserQuery(const std::string& encodedQuestion, const std::string& savePath,
                                   const MessageBoxFn& messageBox,
                                   int idleTimeoutMs = QA_BROWSER_IDLE_TIMEOUT_MS,
                                   const StopToken* stop = nullptr);

// Writes page to path, created or emptied, with the content policy every page of the
// browser window carries. False when the file cannot be written.
bool SaveBrowserPage(const std::string& path, std::string_view page);

} // namespace qa
