// The one request a question worker sends to the service, and its failure messages.
#pragma once

#include "qa/core/QaSocket.h"
#include "qa/core/ServiceEndpoint.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qa {

// Shows a message box with the given UTF-8 text and returns when the user has closed it.
using MessageBoxFn = std::function<void(const std::string& utf8Text)>;

// "GET <path>?query=<question> HTTP/1.1", "HOST:<host[:port]>", "Connection: Keep-Alive"
// and the empty line, each ending with CR LF. nullopt when the request with its
// terminating NUL would not fit bufferSize: a question is refused, never cut.
std::optional<std::string> BuildQuestionRequest(std::string_view encodedQuestion,
                                                const QaEndpoint& endpoint, std::size_t bufferSize);

// Creates and connects socket to ServiceEndpoint() and writes the whole request. On failure
// it shows the box for the failing step (create, connect, send) through messageBox, closes
// the socket and returns false. A request too long for bufferSize is refused after the
// connection is made, with the send failure's box and nothing written.
bool SendQuestionRequest(QaSocket& socket, std::string_view encodedQuestion, std::size_t bufferSize,
                         const MessageBoxFn& messageBox);

} // namespace qa
