// The time a server says a line was sent: its "time" message tag (IRCv3 server-time).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace irc {

// The time of line's "time" tag, "YYYY-MM-DDThh:mm:ss[.fff]Z" (UTC, as servers send it), in
// milliseconds since 1970; nothing when the line has no such tag or it cannot be read.
std::optional<std::int64_t> ServerTimeOf(std::string_view line);

// A time as servers write it in the tag, read in the same way; nothing when it is not one.
std::optional<std::int64_t> ReadServerTime(std::string_view value);

} // namespace irc
