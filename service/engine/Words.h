// A question as a list of words, in the form every question form and every name is compared in.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace answerd {

// folded: text from foldForMatching. Words are split at white space; "?", "!", ",", ";",
// ":" and quotes at their ends are dropped, and so are periods inside words ("d.c." -> "dc")
// but not inside numbers; "what's" and the like are spelt out, a possessive "'s" becomes a
// word of its own, the articles "a", "an" and "the" go, and so do courtesy words at the
// start ("please", "can you tell me") and a "please" or "(right) now" at the end.
std::vector<std::string> QuestionWords(std::string_view folded);

// The words joined by single spaces.
std::string JoinWords(const std::vector<std::string>& words, std::size_t from = 0,
                      std::size_t to = std::string::npos);

// The key a name is found by: folded, split and cleaned like a question, "'s" kept with its
// word, joined by spaces. "The Hague" -> "hague", "Washington, D.C." -> "washington dc".
std::string NameKey(std::string_view utf8Name);

} // namespace answerd
