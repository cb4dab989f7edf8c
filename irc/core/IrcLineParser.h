// ParseIRCLine: the four fields that the IRC windows show of one received line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace irc {

struct IrcFields {
    std::string nick;    // sender: the prefix up to its first "!" (the whole prefix without one)
    std::string command; // the command word, as received (matched case-sensitively by callers)
    std::string target;  // PRIVMSG only: the channel or nickname it is addressed to
    std::string text;    // PRIVMSG: the message; JOIN: the channel; QUIT: the fixed notice
};

// Field buffer sizes of the dispatcher. A field with its terminating NUL fits its size.
inline constexpr std::size_t kNickFieldSize = 32;
inline constexpr std::size_t kCommandFieldSize = 32;
inline constexpr std::size_t kTargetFieldSize = 52;
inline constexpr std::size_t kTextFieldSize = 512;

// Splits one complete line (with its CR LF) into fields. All four fields are rewritten on every
// call, so callers may reuse one IrcFields.
// - PRIVMSG: target is the next word; text runs from the byte after the ":" of the trailing
//   parameter to the end of the line, "!" included, with the line's CR LF.
// - JOIN: text is the channel (with or without ":") followed by the line's CR LF.
// - QUIT: text is kQuitNoticeText; the reason on the wire is not used.
// - Any other command: target and text are empty.
// A PRIVMSG without target or text, or a JOIN without channel, is malformed: every field is
// left empty, so no caller shows it. Fields that do not fit are cut (text between GBK
// characters, keeping its line end); the command is matched before it is cut.
void ParseIRCLine(std::string_view line, IrcFields& fields, std::size_t nickMax = kNickFieldSize,
                  std::size_t commandMax = kCommandFieldSize,
                  std::size_t targetMax = kTargetFieldSize, std::size_t textMax = kTextFieldSize);

} // namespace irc
