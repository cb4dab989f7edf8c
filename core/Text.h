// Byte-string helpers every plain core shares: ASCII and IRC case folding, and trimming. Plain
// C++ on bytes; no locale, so results never depend on the machine. Walking characters of GBK
// or UTF-8 is the codec's (Codec.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ornex::text {

// --- Case ---
// 'A'..'Z' to 'a'..'z'; every other byte (GBK included) as it is.
constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// IRC's rfc1459 folding: ASCII letters, and "[]\^" as the lower case of "{}|~".
constexpr char Rfc1459Lower(char c) {
    switch (c) {
    case '[':
        return '{';
    case ']':
        return '}';
    case '\\':
        return '|';
    case '^':
        return '~';
    default:
        return AsciiLower(c);
    }
}

bool EqualsAsciiNoCase(std::string_view a, std::string_view b);
bool StartsWithAsciiNoCase(std::string_view text, std::string_view prefix);
bool EqualsRfc1459NoCase(std::string_view a, std::string_view b);

// --- Trimming ---
inline constexpr std::string_view kBlanks = " \t";
// The C locale's white space: space, tab, LF, VT, FF, CR.
inline constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// text without the bytes of chars at either end.
std::string_view Trim(std::string_view text, std::string_view chars = kWhiteSpace);

// --- Pages ---
// Appends text with the four bytes that HTML reads as markup (& < > ") as entities, so text
// and attribute values read literally. No GBK or UTF-8 trail byte is one of those ASCII
// bytes, so escaping byte by byte keeps every character whole.
void AppendEscapedHtml(std::string& out, std::string_view text);

} // namespace ornex::text
