// Bytes of a question into UTF-8 text, and the folding that makes words comparable.
#pragma once

#include <string>
#include <string_view>

namespace answerd {

bool IsValidUtf8(std::string_view bytes);

// Bytes that are valid UTF-8 are taken as they are; any other bytes are read as GBK, the
// same rule the chat windows use. Bytes that are not GBK either become U+FFFD.
std::string QuestionToUtf8(std::string_view bytes);

// True when the UTF-8 text holds a Chinese character (a CJK ideograph; punctuation and
// full-width letters do not count).
bool HoldsChinese(std::string_view utf8);

// Lower-case ASCII with accents dropped from Latin letters ("São Tomé" -> "sao tome"),
// typographic apostrophes and dashes, full-width forms and "、" "。" as ASCII, control
// characters as spaces. Characters
// with no ASCII form are kept as UTF-8.
std::string FoldForMatching(std::string_view utf8);

// The UTF-8 text as GBK bytes for an HTML page; a character GBK lacks becomes a numeric
// character reference ("&#9733;"), so no character is lost.
std::string Utf8ToGbkHtml(std::string_view utf8);

} // namespace answerd
