/*
 * Replays a response through a framer, read by read, and measures the header at the start of a
 * text. FrameResponse uses a new framer for each call, so no state carries over. HeaderLength
 * scans the text without a framer, so Framed::text can be cut into header and body.
 */
#include "HttpChecks.h"

#include "FuzzSupport.h"

namespace fuzz {

Framed FrameResponse(const std::vector<std::string_view>& reads) {
    qa::HttpResponseFramer framer;
    Framed framed;
    bool stopped = false;
    for (std::string_view read : reads) {
        framed.pieces.push_back(framer.Feed(read));
        if (framer.Complete()) {
            stopped = true;
            break;
        }
    }
    if (!stopped) {
        framed.pieces.push_back(framer.Close());
    }
    for (const std::string& piece : framed.pieces) {
        framed.text += piece;
    }
    // Copied before the checks below feed the framer again, so the result reflects the given reads
    // alone.
    framed.complete = framer.Complete();
    framed.malformed = framer.Malformed();
    framed.framing = framer.Framing();
    framed.status = framer.StatusCode();
    // Once complete or closed, the framer takes nothing more.
    FUZZ_CHECK(framer.Feed("HTTP/1.1 200 OK\r\n\r\nmore").empty());
    FUZZ_CHECK(framer.Close().empty());
    return framed;
}

std::size_t HeaderLength(std::string_view text) {
    // Leading blank lines must not pass for the header's end, yet they count in the length:
    // "\r\nA\r\n\r\n" gives 7.
    std::size_t pos = text.find_first_not_of("\r\n");
    if (pos == std::string_view::npos) {
        return std::string_view::npos;
    }
    bool first = true;
    while (pos < text.size()) {
        const std::size_t lf = text.find('\n', pos);
        if (lf == std::string_view::npos) {
            return std::string_view::npos;
        }
        std::string_view line = text.substr(pos, lf - pos);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        pos = lf + 1;
        if (line.empty() && !first) {
            return pos;
        }
        first = false;
    }
    return std::string_view::npos;
}

} // namespace fuzz
