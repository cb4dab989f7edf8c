// What the answer service replies to one request; the HTTP server puts it on the wire.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace answerd {

struct HttpResponse {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> fields; // besides Date and the framing
    std::string body;
};

// How a body is framed on the wire: Content-Length, or chunked transfer coding (HTTP/1.1
// clients only; HTTP/1.0 clients get the body up to the close).
enum class BodyFraming { ContentLength, Chunked };

} // namespace answerd
