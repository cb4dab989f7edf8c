// Checks of a question's query string before it is answered: broken input is refused with a
// clear reason rather than guessed at.
#pragma once

#include <string_view>

namespace answerd {

enum class QueryFault {
    None,
    BadEscape, // a "%" not followed by two hex digits
    NulByte,   // "%00": no question holds one, and C string handling would cut at it
    NotText,   // neither UTF-8 nor GBK
};

// Checks the raw (still encoded) query string and the decoded question.
QueryFault CheckQuery(std::string_view encodedQuery, std::string_view question);

// True when text is well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsUtf8(std::string_view text);
// True when text is well-formed GBK: ASCII, or a lead byte 0x81-0xFE followed by a trail
// byte 0x40-0xFE other than 0x7F.
bool IsGbk(std::string_view text);

} // namespace answerd
