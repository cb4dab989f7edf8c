#include "qa/core/ChannelAnswer.h"

#include "qa/core/AnswerExtractor.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QueryFailure.h"
#include "qa/core/ResponseReader.h"
#include "qa/core/StopToken.h"

namespace qa {
namespace {

// The longest prefix of text within maxBytes that ends between GBK characters (a lead byte
// 0x81..0xFE takes the byte after it along).
std::size_t GbkPrefix(const std::string& text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        const std::size_t next =
            pos + (byte >= 0x81 && byte <= 0xFE && pos + 1 < text.size() ? 2 : 1);
        if (next > maxBytes) {
            break;
        }
        pos = next;
    }
    return pos;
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
            answer.resize(GbkPrefix(answer, QA_CHANNEL_ANSWER_MAX_BYTES));
            return false;
        },
        &status);
    socket.Close();
    // Past a page's bounds, or cut off at the deadline: the channel is told the query failed.
    if (stopRequested() || end == ResponseEnd::TooLong || end == ResponseEnd::Stopped) {
        return std::nullopt;
    }
    // An error page's text is no answer; neither is a page with nothing to say.
    if (IsFailedQuery(status, answer)) {
        return std::string(QA_QUERY_FAILED_TEXT);
    }
    return answer;
}

} // namespace qa
