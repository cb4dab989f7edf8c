#include "qa/core/ChannelAnswer.h"

#include "qa/core/AnswerExtractor.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/ResponseReader.h"

namespace qa {

std::optional<std::string> RunChannelAnswer(const std::string& question,
                                            const MessageBoxFn& messageBox, int idleTimeoutMs) {
    // The question still carries the line end of its IRC message, and maybe more lines.
    const std::string line = question.substr(0, question.find_first_of("\r\n"));
    QaSocket socket;
    if (!SendQuestionRequest(socket, EncodeQuery(line), CHANNEL_REQUEST_BUFFER, messageBox)) {
        return std::nullopt;
    }
    AnswerExtractor extractor;
    std::string answer;
    ReadFramedResponse(socket, idleTimeoutMs,
                       [&](std::string_view piece) { answer += extractor.Feed(piece); });
    socket.Close();
    return answer;
}

} // namespace qa
