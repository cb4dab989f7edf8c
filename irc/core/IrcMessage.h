// Splitting one received IRC line into prefix, command and parameters (RFC 1459 grammar).
#pragma once

#include <string_view>
#include <vector>

namespace irc {

// Views into the line that was split; they live as long as the line's bytes.
struct IrcMessage {
    std::string_view line;    // the whole line as received, line end included
    std::string_view prefix;  // after the leading ":" up to the first space; empty without ":"
    std::string_view command; // the word after the prefix
    std::vector<std::string_view> params; // middle parameters, then the trailing one
    bool hasTrailing = false;             // the last parameter was opened by ":"
    std::string_view lineEnd;             // the CR and LF bytes that end the line
};

// Words are separated by runs of spaces (0x20 only). The trailing parameter is everything
// after the ":" that opens a parameter, spaces and "!" included, up to the line end. A line
// that does not begin with ":" has no prefix and begins with its command.
IrcMessage SplitIrcMessage(std::string_view line);

} // namespace irc
