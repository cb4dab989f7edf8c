// Byte-string helpers every plain core shares: the GBK character walk, ASCII and IRC case
// folding, and trimming. Plain C++ on bytes; no locale, so results never depend on the machine.
#pragma once

#include <cstddef>
#include <string_view>

namespace ornex::text {

// --- GBK ---
// A GBK lead byte: it and the byte after it form one character.
constexpr bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Bytes of the character that starts at pos (pos < text.size()): 2 for a lead byte with a
// byte after it, else 1 (a lead byte at the very end stands alone).
constexpr std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Length of the longest prefix of text that has at most maxBytes bytes and ends between two
// characters, reading characters from the start.
std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes);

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

} // namespace ornex::text
