// An HTTP/1.1 response and its bytes on the wire.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace answerd {

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields; // besides the framing fields
    std::string body;
};

enum class BodyFraming { ContentLength, Chunked };

// The reason phrase of the status codes this server sends ("Not Found").
std::string_view reasonPhrase(int status);

// Status line, Date, Server, the response's own fields, Connection, and the body framed as
// asked: "Content-Length", or "Transfer-Encoding: chunked" with chunks of at most
// chunkBytes and the last chunk. date is an IMF-fixdate ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string serializeResponse(const HttpResponse& response, BodyFraming framing, bool keepAlive,
                              std::string_view date, std::size_t chunkBytes = 256);

// The IMF-fixdate of a point in time, for the Date field.
std::string httpDate(long long secondsSinceEpoch);

} // namespace answerd
