/*
 * Checks the escapes in the raw query first, since decoded text cannot show them: "%zz" and
 * "%25zz" both decode to "%zz".
 */
#include "QueryChecks.h"

#include "core/Codec.h"

namespace answerd {

namespace {

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

} // namespace

QueryFault CheckQuery(std::string_view encodedQuery, std::string_view question) {
    for (std::size_t i = 0; i < encodedQuery.size(); ++i) {
        if (encodedQuery[i] != '%')
            continue;
        // Fewer than three characters left, as in "a%4", means the escape is cut short; testing
        // that first keeps both reads in range.
        if (encodedQuery.size() - i < 3 || !IsHex(encodedQuery[i + 1]) ||
            !IsHex(encodedQuery[i + 2]))
            return QueryFault::BadEscape;
        i += 2;
    }
    if (question.find('\0') != std::string_view::npos)
        return QueryFault::NulByte;
    if (!ornex::text::IsValidUtf8(question) && !ornex::text::IsWellFormedGbk(question))
        return QueryFault::NotText;
    return QueryFault::None;
}

} // namespace answerd
