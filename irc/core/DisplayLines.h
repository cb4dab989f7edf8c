// The texts that the IRC windows append for messages, own lines, joins and quits. None adds a
// line break of its own: line ends come only from the text.
#pragma once

#include <string>
#include <string_view>

namespace irc {

// " <" + nick + ">>> " + text: a received message.
std::string ReceivedLine(std::string_view nick, std::string_view text);
// "<" + ownNick + ">>> " + text: a line the user typed, or an answer of the bot.
std::string OwnLine(std::string_view ownNick, std::string_view text);
// text ending with a line break: "\r\n" is added unless it ends with LF or CR already.
std::string WithLineEnd(std::string text);
// nick + "  加入" + text, text being the joined channel with its line end.
std::string JoinNotice(std::string_view nick, std::string_view text);
// nick + text, text being the quit notice that ParseIRCLine puts there.
std::string QuitNotice(std::string_view nick, std::string_view text);

} // namespace irc
