// Invariants of the IRC core that more than one fuzz target checks.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IrcMessage.h"

namespace fuzz {

// One line as it may go on the wire: at most 512 bytes, ending in CR LF, with no other CR,
// LF or NUL.
bool IsWireLine(std::string_view line);

// The PRIVMSG lines of BuildChannelTextLines(target, text, encoding): each a wire line with
// the colour prefix (and the code end before a piece that begins with a digit or a comma, and
// only there) and at most kMaxChannelTextLine bytes; the pieces in order are the text's lines
// (up to its NUL, empty lines dropped), cut only between characters of the encoding (GBK
// unless utf8), only where a line or the 2500-byte budget is full, and never right after
// blanks.
void CheckChannelTextLines(std::string_view target, std::string_view text,
                           const std::vector<std::string>& lines, bool utf8 = false);

// A single-line builder's result: nullopt exactly when a value holds CR, LF or NUL or the
// line with its NUL would not fit buffer; otherwise the wire line head + values + CR LF.
void CheckBuiltLine(const std::optional<std::string>& line, std::string_view expectedBody,
                    std::size_t buffer, std::initializer_list<std::string_view> values);

// SplitIrcMessage's split of line: views into the line, in order, separated by spaces, the
// trailing parameter running to the line end.
void CheckSplit(std::string_view line, const irc::IrcMessage& message);

// The PONG for any line: exactly when the line is a PING; "PONG" and the PING's parameters up
// to the first CR, LF or NUL, within 512 bytes, CR LF ended, no other CR, LF or NUL.
void CheckPong(std::string_view line);
// The send check of any line: what it lets through is at most 512 bytes, CR LF ended, with
// no other CR, LF or NUL, and is the line itself or the line cut before its first bad byte.
void CheckSent(std::string_view line);

} // namespace fuzz
