/*
 * Carries one question from request to saved page: sends it, gathers the framed response through
 * BrowserPageBuilder, trims the text and writes it to savePath with the content policy added. The
 * steps run in that order, and the file is not opened before there is a page that is not blank.
 */
#include "qa/core/BrowserQuery.h"

#include "core/Text.h"
#include "qa/core/BrowserPage.h"
#include "qa/core/PagePolicy.h"
#include "qa/core/QaMessages.h"
#include "qa/core/ResponseReader.h"
#include "qa/core/StopToken.h"

#include <fstream>

namespace qa {

namespace {

bool IsBlank(std::string_view page) {
    return page.find_first_not_of(ornex::text::kWhiteSpace) == std::string_view::npos;
}

} // namespace

bool SaveBrowserPage(const std::string& path, std::string_view page) {
    const std::string withPolicy = WithContentPolicy(page);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(withPolicy.data(), static_cast<std::streamsize>(withPolicy.size()));
    // Closed before the test, because buffered bytes may fail to reach the disk only when the
    // stream is flushed.
    file.close();
    return !file.fail();
}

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
    // Tested before anything is saved: StartBrowserQuery gives its questions the same path, so a
    // cancelled one must not write over the page of another.
    if (stopRequested()) {
        return BrowserQueryResult::Failed;
    }
    // Never half a page: a response past the bounds saves nothing.
    if (end == ResponseEnd::TooLong) {
        return BrowserQueryResult::TooLong;
    }
    // A response without any tag is nothing but spaces by now, and one no longer than the fixed
    // tail is empty, so both count as blank below.
    const std::string page = FinishBrowserPage(builder.TakePage());
    // Nothing to show is no answer: the user is told what happened instead of a blank view.
    if (IsBlank(page)) {
        // An end of Stopped that gets past the stop request test above is reported as running out
        // of time.
        const bool outOfTime = end == ResponseEnd::TimedOut || end == ResponseEnd::Stopped;
        return outOfTime ? BrowserQueryResult::TimedOut : BrowserQueryResult::NoAnswer;
    }
    if (!SaveBrowserPage(savePath, page)) {
        if (messageBox) {
            messageBox(QA_MSG_SAVE_PAGE_FAILED);
        }
        return BrowserQueryResult::Failed;
    }
    return BrowserQueryResult::PageReady;
}

} // namespace qa
