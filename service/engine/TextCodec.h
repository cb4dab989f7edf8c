// What the engine reads in a question's UTF-8 text: Chinese, and the folding that makes words
// comparable. Bytes become UTF-8 in the shared codec (core/Codec.h).
#pragma once

#include <string>
#include <string_view>

namespace answerd {

// True when the UTF-8 text holds a Chinese character (a CJK ideograph; punctuation and
// full-width letters do not count).
bool HoldsChinese(std::string_view utf8);

// Lower-case ASCII with accents dropped from Latin letters ("São Tomé" -> "sao tome"),
// typographic apostrophes and dashes, full-width forms and "、" "。" as ASCII, control
// characters as spaces. Characters
// with no ASCII form are kept as UTF-8.
std::string FoldForMatching(std::string_view utf8);

} // namespace answerd
