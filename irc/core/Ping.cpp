#include "Ping.h"

#include "OutgoingLines.h"
#include "core/Codec.h"
#include "core/Text.h"

namespace irc {
namespace {

bool EndsWord(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\0';
}

// The position just after the command word of line, or npos when the command is not PING.
std::size_t AfterPing(std::string_view line) {
    std::size_t pos = 0;
    // Message tags, then a prefix, each up to the spaces that follow it.
    for (const char opens : {'@', ':'}) {
        if (pos >= line.size() || line[pos] != opens)
            continue;
        pos = line.find(' ', pos);
        if (pos == std::string_view::npos)
            return std::string_view::npos;
        while (pos < line.size() && line[pos] == ' ')
            ++pos;
    }
    static constexpr std::string_view kPing = "PING";
    if (!ornex::text::StartsWithAsciiNoCase(line.substr(pos), kPing))
        return std::string_view::npos;
    pos += kPing.size();
    if (pos < line.size() && !EndsWord(line[pos]))
        return std::string_view::npos;
    return pos;
}

} // namespace

bool IsPingLine(std::string_view line) {
    return AfterPing(line) != std::string_view::npos;
}

std::optional<std::string> PongFor(std::string_view line) {
    const std::size_t after = AfterPing(line);
    if (after == std::string_view::npos)
        return std::nullopt;
    std::string_view parameters = line.substr(after);
    parameters = parameters.substr(0, parameters.find_first_of(std::string_view("\r\n\0", 3)));
    static constexpr std::string_view kPong = "PONG";
    const std::size_t room = kMaxWireLine - kPong.size() - 2;
    std::string pong(kPong);
    pong.append(parameters.substr(0, ornex::text::GbkPrefixLength(parameters, room)));
    AppendCRLF(pong);
    return pong;
}

} // namespace irc
