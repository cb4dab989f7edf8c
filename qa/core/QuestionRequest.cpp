/*
 * Builds the GET request for an already encoded question and sends it over a socket that it
 * creates and connects itself. Each failing step ends in the same helper, so the caller gets
 * either a connected socket with the request written or a closed one.
 */
#include "qa/core/QuestionRequest.h"

#include "qa/core/QaMessages.h"
#include "qa/core/QaSettings.h"

namespace qa {

std::optional<std::string> BuildQuestionRequest(std::string_view encodedQuestion,
                                                const QaEndpoint& endpoint,
                                                std::size_t bufferSize) {
    std::string request;
    request.reserve(96 + encodedQuestion.size() + endpoint.host.size());
    request += "GET ";
    request += QA_SERVICE_PATH;
    request += '?';
    request += QA_QUERY_KEY;
    request += '=';
    request += encodedQuestion;
    request += " HTTP/1.1\r\n";
    request += "HOST:";
    request += HostHeaderValue(endpoint);
    request += "\r\n";
    request += "Connection: Keep-Alive\r\n";
    request += "\r\n";
    // The extra byte is the terminating NUL: with a buffer of 1024, a request of 1023 bytes fits
    // and one of 1024 does not.
    if (request.size() + 1 > bufferSize) {
        return std::nullopt;
    }
    return request;
}

bool SendQuestionRequest(QaSocket& socket, std::string_view encodedQuestion, std::size_t bufferSize,
                         const MessageBoxFn& messageBox) {
    const auto fail = [&](const char* text) {
        // Closed before the box is shown, since the box blocks until the user closes it and the
        // connection would stay open meanwhile.
        socket.Close();
        if (messageBox) {
            messageBox(text);
        }
        return false;
    };
    if (!socket.Create()) {
        return fail(QA_MSG_CREATE_SOCKET_FAILED);
    }
    const QaEndpoint endpoint = AwaitServiceEndpoint(); // a worker: it may wait
    if (!socket.Connect(endpoint.host, endpoint.port, QA_CONNECT_TIMEOUT_MS)) {
        return fail(QA_MSG_CONNECT_FAILED);
    }
    const auto request = BuildQuestionRequest(encodedQuestion, endpoint, bufferSize);
    if (!request || !socket.SendAll(*request)) {
        return fail(QA_MSG_SEND_FAILED);
    }
    return true;
}

} // namespace qa
