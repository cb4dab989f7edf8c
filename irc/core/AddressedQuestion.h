// The answer bot's trigger: a message addressed to the own nickname.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace irc {

// True for the bytes that may continue a nickname: ASCII letters and digits and - [ ] \ ` ^ { } _ |
bool IsNickByte(char c);

// The question of a message text addressed to ownNick: the text begins with ownNick byte for
// byte (case-sensitive) and the nickname ends there (end of text, or a byte that cannot
// continue a nickname). The question is everything after the nickname, unchanged: with "me",
// "me,what is x?\r\n" asks ",what is x?\r\n", and "memory" asks nothing. An empty ownNick is
// never addressed.
std::optional<std::string> AddressedQuestion(std::string_view text, std::string_view ownNick);

} // namespace irc
