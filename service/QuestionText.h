// Helpers that bring a question into one canonical form and pick words out of it.
#pragma once

#include <string>
#include <string_view>

namespace answerd {

// Lower-case ASCII, control bytes as spaces, runs of spaces as one, leading punctuation
// (a bot question arrives as ",what is x?") and trailing "?", "!" and "." removed, and the
// contractions "what's" and "whats" spelt out. Bytes from 0x80 up are kept as they are.
std::string normalizeQuestion(std::string_view question);

// True when word occurs in text with no letter or digit right before or after it.
bool containsWord(std::string_view text, std::string_view word);

// When text starts with prefix, removes it and returns true.
bool consumePrefix(std::string_view& text, std::string_view prefix);

// Removes courtesy lead-ins ("please", "can you tell me", "what is", ...) so that the subject
// of the question is left: "please tell me what is the capital of france" -> "the capital of
// france".
std::string_view questionSubject(std::string_view normalized);

// True when every byte is below 0x80.
bool isAscii(std::string_view text);

} // namespace answerd
