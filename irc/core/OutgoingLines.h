// The lines that the client writes to the IRC server, byte for byte.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "TextEncoding.h"

namespace irc {

// The IRC limit for one line, CR LF included; ngircd drops a connection that sends more.
inline constexpr std::size_t kMaxWireLine = 512;
// A channel text line leaves room for the prefix the server puts in front when it relays
// it (":" nick "!" user "@" host " "), so the relayed line still fits 512 bytes and reaches
// the other users uncut.
inline constexpr std::size_t kRelayPrefixReserve = 112;
inline constexpr std::size_t kMaxChannelTextLine = kMaxWireLine - kRelayPrefixReserve;
// Buffers the lines are built in; a line with its terminating NUL must fit.
inline constexpr std::size_t kRegisterLineBuffer = 100; // NICK and USER
inline constexpr std::size_t kJoinLineBuffer = 52;
inline constexpr std::size_t kNamesLineBuffer = 52;
// The message buffer bounds the text bytes of one SendChannelText, over all of its lines.
inline constexpr std::size_t kMessageBuffer = 2500;
// Every channel text line begins with the mIRC colour code 0x03 and the colour digits "12"
// (blue), which other clients show as colour rather than as a stray control byte.
inline constexpr const char kChannelTextPrefix[] = "\x03"
                                                   "12";
// Put between the colour code and a piece that begins with a digit or a comma, which would
// otherwise be read as more of the colour code: two bold toggles cancel out and end the code.
inline constexpr const char kColourCodeEnd[] = "\x02\x02";

// True when a piece beginning with byte c needs kColourCodeEnd after the colour code.
bool NeedsColourCodeEnd(char c);

// Appends CR LF to line.
void AppendCRLF(std::string& line);

// Builders of single lines. Each gives std::nullopt, and the line is not sent, when the line
// does not fit its buffer or when a value holds CR, LF or NUL (it would not be one line).
std::optional<std::string> BuildNickLine(std::string_view nick);
std::optional<std::string> BuildUserLine(std::string_view nick, std::string_view fullName);
// The server password, as one trailing parameter so that spaces in it stay part of it; any
// password that fits one wire line.
std::optional<std::string> BuildPassLine(std::string_view password);
std::optional<std::string> BuildJoinLine(std::string_view argument); // argument unchanged
std::optional<std::string> BuildNamesLine(std::string_view channel);

// The PRIVMSG lines of one SendChannelText, in order, each "PRIVMSG " + target + " :" + 0x03 +
// "12" + piece + CR LF (kColourCodeEnd before a piece that NeedsColourCodeEnd) and at most
// kMaxChannelTextLine bytes.
// - A text too long for one line is split over several lines, only between characters of
//   encoding; all pieces together hold at most kMessageBuffer text bytes, the rest is cut.
// - CR and LF inside the text end a piece: the text is sent as one PRIVMSG line per line of
//   text, and empty lines of text are dropped.
// - A text that ends in CR LF is followed by an empty line "\r\n" (the last element): that is
//   how such a text has always gone on the wire ("...text\r\n\r\n").
// - A NUL ends the text (it cannot go on the wire).
// - An empty text (or one of line ends only) gives one line with just the prefix.
// - No line at all when the target holds CR, LF or NUL or leaves no room for text.
std::vector<std::string> BuildChannelTextLines(std::string_view target, std::string_view text,
                                               TextEncoding encoding = TextEncoding::Gbk);

} // namespace irc
