#include "WireLine.h"

#include "core/Limits.h"

namespace irc {

WireLineFault CheckWireLine(std::string_view bytes) {
    std::string_view body = bytes;
    if (body.size() >= 2 && body.substr(body.size() - 2) == "\r\n") {
        body.remove_suffix(2);
    } else if (!body.empty() && body.back() == '\n') {
        body.remove_suffix(1);
    } else {
        return WireLineFault::NoLineEnd;
    }
    // NUL is reported before a break: either makes the line unusable, NUL is the worse one.
    if (body.find('\0') != std::string_view::npos) {
        return WireLineFault::Nul;
    }
    if (body.find_first_of("\r\n") != std::string_view::npos) {
        return WireLineFault::LineBreakInside;
    }
    if (bytes.size() > ornex::limits::kIrcLineBytes) {
        return WireLineFault::TooLong;
    }
    return WireLineFault::None;
}

} // namespace irc
