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

} // namespace answerd
