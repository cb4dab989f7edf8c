#include "qa/core/ChannelAnswer.h"

#include "core/Codec.h"
#include "qa/core/AnswerExtractor.h"
#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QueryFailure.h"
#include "qa/core/ResponseReader.h"
#include "qa/core/StopToken.h"

namespace qa {
namespace {

// Drops every back-link text and the blanks before it, and the blanks the answer ends with.
void RemoveBacklinkText(std::string& answer) {
    const std::string_view link = QA_BACKLINK_TEXT;
    for (auto at = answer.find(link); at != std::string::npos; at = answer.find(link, at)) {
        std::size_t from = at;
        while (from > 0 && (answer[from - 1] == ' ' || answer[from - 1] == '\t'))
            --from;
        answer.erase(from, at + link.size() - from);
        at = from;
    }
    while (!answer.empty() && (answer.back() == ' ' || answer.back() == '\t'))
        answer.pop_back();
}

} // namespace

std::optional<std::string> RunChannelAnswer(const std::string& question,
                                            const MessageBoxFn& messageBox, int idleTimeoutMs,
                                            const StopToken* stop) {
    const auto stopRequested = [stop] { return stop != nullptr && stop->StopRequested(); };
    // The question still carries the line end of its IRC message, and maybe more lines.
    const std::string line = question.substr(0, question.find_first_of("\r\n"));
    QaSocket socket;
    socket.SetStopToken(stop);
    // A stopped or timed-out question shows no box: nobody waits for it any more.
    const MessageBoxFn box = [&](const std::string& text) {
        if (messageBox && !(stop != nullptr && stop->Stopped())) {
            messageBox(text);
        }
    };
    if (!SendQuestionRequest(socket, EncodeQuery(line), CHANNEL_REQUEST_BUFFER, box)) {
        return std::nullopt;
    }
    AnswerExtractor extractor;
    std::string answer;
    int status = 0;
    // A huge page gives no longer an answer than one message can carry: reading stops there.
    const ResponseEnd end = ReadFramedResponse(
        socket, idleTimeoutMs,
        [&](std::string_view piece) {
            answer += extractor.Feed(piece);
            if (answer.size() < QA_CHANNEL_ANSWER_MAX_BYTES) {
                return true;
            }
            answer.resize(ornex::text::GbkPrefixLength(answer, QA_CHANNEL_ANSWER_MAX_BYTES));
            return false;
        },
        &status);
    socket.Close();
    // Past a page's bounds, or cut off at the deadline: the channel is told the query failed.
    if (stopRequested() || end == ResponseEnd::TooLong || end == ResponseEnd::Stopped) {
        return std::nullopt;
    }
    RemoveBacklinkText(answer);
    // Nothing came, a page with no text, or an error page (whose text is no answer): no
    // answer to post, the question failed.
    if (IsFailedQuery(status, answer)) {
        return std::nullopt;
    }
    return answer;
}

} // namespace qa
