/*
 * Turns a response into the bytes sent to the client and formats the time for its Date field.
 * serializeResponse writes the status line, then Date, Server, the response's own fields,
 * Connection and the framing field, and last the body. The caller passes the date in as text, such
 * as httpDate returns.
 */
#include "HttpResponse.h"

#include <cstdio>
#include <ctime>

namespace answerd {

std::string_view reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 408:
        return "Request Timeout";
    case 413:
        return "Content Too Large";
    case 431:
        return "Request Header Fields Too Large";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 503:
        return "Service Unavailable";
    case 505:
        return "HTTP Version Not Supported";
    default:
        return "Unknown";
    }
}

std::string serializeResponse(const HttpResponse& response, BodyFraming framing, bool keepAlive,
                              std::string_view date, std::size_t chunkBytes) {
    // The chunk loop advances by chunkBytes, so zero would never end.
    if (chunkBytes == 0)
        chunkBytes = 256;
    std::string out = "HTTP/1.1 " + std::to_string(response.status) + " " +
                      std::string(reasonPhrase(response.status)) + "\r\n";
    out += "Date: ";
    out += date;
    out += "\r\nServer: ornex-answerd/1.0\r\n";
    for (const auto& [name, value] : response.fields)
        out += name + ": " + value + "\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    if (framing == BodyFraming::ContentLength) {
        out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n\r\n";
        out += response.body;
        return out;
    }
    out += "Transfer-Encoding: chunked\r\n\r\n";
    // A body of 600 bytes with chunkBytes 256 gives chunks of 256, 256 and 88, whose size lines
    // are the hexadecimal 100, 100 and 58.
    for (std::size_t pos = 0; pos < response.body.size(); pos += chunkBytes) {
        const std::string_view chunk = std::string_view(response.body).substr(pos, chunkBytes);
        char size[24];
        std::snprintf(size, sizeof size, "%zx\r\n", chunk.size());
        out += size;
        out += chunk;
        out += "\r\n";
    }
    // The zero-size chunk marks the end of the body. An empty body skips the loop and sends this
    // alone.
    out += "0\r\n\r\n";
    return out;
}

std::string httpDate(long long secondsSinceEpoch) {
    const std::time_t when = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // gmtime_r fills the caller's own struct, so threads do not share a result buffer as with
    // gmtime.
    gmtime_r(&when, &utc);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &utc);
    return buffer;
}

} // namespace answerd
