// The own lines the IRC windows append: a line the user typed, the greeting, a bot's answer.
// None adds a line break of its own: line ends come only from the text.
#pragma once

#include <string>
#include <string_view>

namespace irc {

// "<" + ownNick + ">>> " + text: a line the user typed, or an answer of the bot.
std::string OwnLine(std::string_view ownNick, std::string_view text);
// text ending with a line break: "\r\n" is added unless it ends with LF or CR already.
std::string WithLineEnd(std::string text);

} // namespace irc
