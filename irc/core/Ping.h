// Recognising the server's PING and building its PONG.
//
// A PING is answered where its line is framed, before anything is shown, so the PONG never
// waits behind a flood for the panes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace irc {

// True when line is the command PING: after an optional ":prefix", the command word is
// "PING" in any case, and nothing else ("PINGER" is another command).
bool IsPingLine(std::string_view line);

// The PONG for a PING line: "PONG" and the PING's parameters as they came, cut at the first
// CR, LF or NUL (a lone CR must not end the line early and smuggle in a second command), cut
// further to fit 512 bytes between characters, then CR LF. No value for any other line.
std::optional<std::string> PongFor(std::string_view line);

} // namespace irc
