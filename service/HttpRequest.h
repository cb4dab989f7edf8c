// Parsing of an HTTP/1.x request head (request line and header fields) from received bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace answerd {

struct HttpRequest {
    std::string method;
    std::string target;                                      // as sent: "/path?query"
    int minorVersion = 1;                                    // HTTP/1.0 or HTTP/1.1
    std::vector<std::pair<std::string, std::string>> fields; // values without surrounding OWS
    std::size_t contentLength = 0;                           // body bytes that follow the head

    // The first field of that name, compared case-insensitively.
    std::optional<std::string_view> field(std::string_view name) const;
    // Whether the client wants the connection kept after this request (HTTP/1.1 persistent
    // by default, HTTP/1.0 only with "Connection: keep-alive"; "close" always wins).
    bool keepAlive() const;
};

enum class HeadStatus {
    Incomplete,          // the empty line that ends the head has not arrived yet
    Complete,            // request and headBytes are set
    BadRequest,          // 400: not a well-formed request
    TooLarge,            // 431: the head is longer than the limit
    VersionNotSupported, // 505: HTTP/2.0 and the like
    NotImplemented,      // 501: a transfer coding on the request body
};

struct ParsedHead {
    HeadStatus status = HeadStatus::Incomplete;
    HttpRequest request;
    std::size_t headBytes = 0; // bytes of the buffer the head took, empty line included
};

// Parses the head at the start of buffer. Lines may end with CR LF or a bare LF; empty lines
// before the request line are skipped, as RFC 9112 asks. A head longer than maxHeadBytes is
// TooLarge whether or not it is complete.
ParsedHead parseRequestHead(std::string_view buffer, std::size_t maxHeadBytes);

} // namespace answerd
