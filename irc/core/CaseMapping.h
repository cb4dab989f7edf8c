// Comparing nicknames and channel names under the case rules a server announces.
#pragma once

#include <string>
#include <string_view>

namespace irc {

// The CASEMAPPING values of the server's 005 reply:
// - Ascii: only A-Z and a-z are the same letter in two cases;
// - Rfc1459 (the default): also "[]\^" are the upper case of "{}|~";
// - StrictRfc1459: also "[]\" of "{}|", but "^" and "~" differ.
enum class CaseMapping { Ascii, Rfc1459, StrictRfc1459 };

// The byte as the server folds it for comparison (to lower case).
char FoldCase(char c, CaseMapping mapping);
// Every byte of name folded.
std::string FoldCase(std::string_view name, CaseMapping mapping);
// True when a and b are the same name to the server.
bool SameName(std::string_view a, std::string_view b, CaseMapping mapping);
// Orders names as the server's case rules see them: by their folded bytes (unsigned), names
// that fold alike in their original byte order, so the order is total and stable.
bool NameLess(std::string_view a, std::string_view b, CaseMapping mapping);

} // namespace irc
