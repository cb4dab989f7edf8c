#include "SendCheck.h"

#include "OutgoingLines.h"

namespace irc {

CheckedLine CheckOutgoingLine(std::string_view line) {
    CheckedLine checked;
    // Nothing, or an empty line (a text that ended in a line break sends one): harmless,
    // servers skip empty lines.
    if (line.empty() || line == "\r\n") {
        checked.line.assign(line);
        return checked;
    }
    std::string_view body = line;
    if (body.size() >= 2 && body.substr(body.size() - 2) == "\r\n")
        body.remove_suffix(2);
    const std::size_t bad = body.find_first_of(std::string_view("\r\n\0", 3));
    if (bad != std::string_view::npos) {
        checked.outcome = CheckedLine::Cut;
        body = body.substr(0, bad);
    }
    // A line over the limit is refused whole: cutting it could cut its target.
    if (body.empty() || body.size() + 2 > kMaxWireLine) {
        checked.outcome = CheckedLine::Dropped;
        return checked;
    }
    checked.line.assign(body);
    AppendCRLF(checked.line);
    return checked;
}

} // namespace irc
