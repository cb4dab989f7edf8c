#include "qa/core/BrowserQuery.h"

#include "qa/core/BrowserPage.h"
#include "qa/core/PagePolicy.h"
#include "qa/core/QaMessages.h"
#include "qa/core/ResponseReader.h"
#include "qa/core/StopToken.h"

#include <fstream>

namespace qa {

namespace {

bool WritePage(const std::string& path, const std::string& page) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(page.data(), static_cast<std::streamsize>(page.size()));
    file.close();
    return !file.fail();
}

} // namespace

BrowserQueryResult RunBrowserQuery(const std::string& encodedQuestion, const std::string& savePath,
                                   const MessageBoxFn& messageBox, int idleTimeoutMs,
                                   const StopToken* stop) {
    const auto stopRequested = [stop] { return stop != nullptr && stop->StopRequested(); };
    QaSocket socket;
    socket.SetStopToken(stop);
    // A stopped or timed-out question shows no box: nobody waits for it any more.
    const MessageBoxFn box = [&](const std::string& text) {
        if (messageBox && !(stop != nullptr && stop->Stopped())) {
            messageBox(text);
        }
    };
    if (!SendQuestionRequest(socket, encodedQuestion, BROWSER_REQUEST_BUFFER, box)) {
        return BrowserQueryResult::Failed;
    }
    BrowserPageBuilder builder;
    const ResponseEnd end = ReadFramedResponse(socket, idleTimeoutMs, [&](std::string_view piece) {
        builder.Append(piece);
        return true;
    });
    socket.Close();
    if (stopRequested()) {
        return BrowserQueryResult::Failed;
    }
    // Never half a page: a response past the bounds saves nothing.
    if (end == ResponseEnd::TooLong) {
        box(QA_MSG_PAGE_TOO_LONG);
        return BrowserQueryResult::Failed;
    }

    if (!WritePage(savePath, WithContentPolicy(FinishBrowserPage(builder.TakePage())))) {
        if (messageBox) {
            messageBox(QA_MSG_SAVE_PAGE_FAILED);
        }
        return BrowserQueryResult::Failed;
    }
    return BrowserQueryResult::PageReady;
}

} // namespace qa
