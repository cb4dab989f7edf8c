// The browser window's question worker, without its thread: ask, read, save the page.
#pragma once

#include "qa/core/QaSettings.h"
#include "qa/core/QuestionRequest.h"

#include <string>

namespace qa {

class StopToken;

enum class BrowserQueryResult { PageReady, Failed };

// Sends the encoded question with the 1024-byte request buffer, reads the response until it
// is complete, closed, failed or idle for idleTimeoutMs (negative: no bound), makes the
// answer page (BrowserPageBuilder, FinishBrowserPage) and writes it to savePath, created or
// emptied. Failed after the box of SendQuestionRequest, or after "无法保存回答页面!" when
// the file cannot be written. When stop is given, its deadline ends the reading as the idle
// bound does; a raised stop ends it with Failed and no box, nothing saved. Blocks; run it on
// a worker thread.
BrowserQueryResult RunBrowserQuery(const std::string& encodedQuestion, const std::string& savePath,
                                   const MessageBoxFn& messageBox,
                                   int idleTimeoutMs = QA_BROWSER_IDLE_TIMEOUT_MS,
                                   const StopToken* stop = nullptr);

} // namespace qa
