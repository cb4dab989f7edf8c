/*
 * Compares byte strings without regard to case, trims them and escapes them for HTML. Both
 * equality tests share one loop and differ only in the folding function, and the prefix test
 * builds on the ASCII one. No state is kept between calls.
 */
#include "core/Text.h"

namespace ornex::text {
namespace {

template <char (*Fold)(char)> bool EqualsFolded(std::string_view a, std::string_view b) {
    // Folding turns one byte into one byte, so texts of different lengths can't match.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Fold(a[i]) != Fold(b[i])) {
            return false;
        }
    }
    return true;
}

char AsciiLowerFn(char c) {
    return AsciiLower(c);
}
char Rfc1459LowerFn(char c) {
    return Rfc1459Lower(c);
}

} // namespace

bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
    return EqualsFolded<AsciiLowerFn>(a, b);
}

bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix) {
    // An empty prefix matches any text.
    return text.size() >= prefix.size() && EqualsAsciiNoCase(text.substr(0, prefix.size()), prefix);
}

bool EqualsRfc1459NoCase(std::string_view a, std::string_view b) {
    return EqualsFolded<Rfc1459LowerFn>(a, b);
}

std::string_view Trim(std::string_view text, std::string_view chars) {
    const std::size_t first = text.find_first_not_of(chars);
    if (first == std::string_view::npos) {
        // Empty or wholly trimmed text gives an empty view at the end of the caller's buffer.
        return text.substr(text.size());
    }
    const std::size_t last = text.find_last_not_of(chars);
    // With " ab ", first is 1 and last is 2, so two bytes remain.
    return text.substr(first, last - first + 1);
}

void AppendEscapedHtml(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
        case '&':
            // Text already escaped is escaped again: "&lt;" becomes "&amp;lt;", so pass raw text
            // once.
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
            break;
        }
    }
}

} // namespace ornex::text
