// One request as the HTTP server hands it to the answer service.
#pragma once

#include <string>

namespace answerd {

struct HttpRequest {
    std::string method;   // "GET", "POST", ...
    std::string target;   // as sent, not decoded: "/path?query" or "http://host/path?query"
    int minorVersion = 1; // HTTP/1.0 or HTTP/1.1
};

} // namespace answerd
