// The program's one text codec: GBK and UTF-8 bytes, walked a character at a time so that
// nothing cuts a character, checked for validity, and converted into each other through the
// C library's iconv. The IRC wire and the answer pages are GBK (or UTF-8 from other
// clients); text inside the program is UTF-8 (QString in the windows). Plain C++ on bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ornex::text {

// True when every byte is ASCII, which reads the same in GBK and in UTF-8.
bool IsAscii(std::string_view text);

// --- UTF-8 ---
inline constexpr char32_t kReplacementChar = 0xFFFD;

// Bytes of the well-formed UTF-8 sequence that starts at pos (pos < text.size()), or 0 when
// none starts there: no overlong form, no surrogate, nothing past U+10FFFF, nothing cut.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t pos);

// True when every byte of text belongs to a well-formed UTF-8 sequence (ASCII included).
bool IsValidUtf8(std::string_view text);

// Bytes of the character at pos for walking: a well-formed sequence, else the byte alone.
inline std::size_t Utf8CharLength(std::string_view text, std::size_t pos) {
    const std::size_t length = Utf8SequenceLength(text, pos);
    return length == 0 ? 1 : length;
}

// Length of the longest prefix of text with at most maxBytes bytes that ends between two
// characters, walking as Utf8CharLength does.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);

// The code point at pos; advances pos past it. A byte that starts no well-formed sequence is
// kReplacementChar and advances pos by one.
char32_t NextCodePoint(std::string_view text, std::size_t& pos);

// Appends the UTF-8 form of a code point (at most U+10FFFF, no surrogate).
void AppendUtf8(std::string& out, char32_t codePoint);

// --- GBK ---
// A GBK lead byte: it and the byte after it form one character.
constexpr bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// A byte that may follow a lead byte in a well-formed GBK character.
constexpr bool IsGbkTrailByte(unsigned char byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Bytes of the character that starts at pos (pos < text.size()): 2 for a lead byte with a
// byte after it, else 1 (a lead byte at the very end stands alone). Any byte after a lead
// counts, so a walk never splits what a GBK reader would take as one character.
constexpr std::size_t GbkCharLength(std::string_view text, std::size_t pos) {
    return IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size() ? 2 : 1;
}

// Length of the longest prefix of text that has at most maxBytes bytes and ends between two
// characters, reading characters from the start.
std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes);

// True when text is well-formed GBK: ASCII, or a lead byte followed by a trail byte.
bool IsWellFormedGbk(std::string_view text);

// --- Conversion ---
// GBK bytes as UTF-8. A sequence the converter does not take (a stray byte, a lead byte cut
// off at the end, a pair GBK does not assign) becomes U+FFFD, one per bad byte; reading goes
// on with the next byte, so the rest is kept.
std::string GbkToUtf8(std::string_view gbk);

// What Utf8ToGbk writes for a character GBK lacks.
enum class Unmappable {
    QuestionMark,       // "?": chat lines and typed questions
    CharacterReference, // "&#9733;": HTML pages, where nothing may be lost
};

// UTF-8 text as GBK bytes. A character GBK lacks (and each byte of text that is not UTF-8,
// taken as U+FFFD) becomes what unmappable says; a character of four UTF-8 bytes is one
// character.
std::string Utf8ToGbk(std::string_view utf8, Unmappable unmappable);

// Received bytes as UTF-8: taken as they are when they are valid UTF-8, otherwise read as
// GBK. Plain ASCII reads the same either way.
std::string Utf8OrGbkToUtf8(std::string_view bytes);

// UTF-8 text as GBK when it is valid UTF-8 and GBK has every one of its characters; nullopt
// otherwise, for callers that would rather send the UTF-8 than lose a character.
std::optional<std::string> Utf8ToWholeGbk(std::string_view utf8);

// Text for a reader of GBK that takes valid UTF-8 as UTF-8 (the answer service, most IRC
// clients): GBK when GBK has every character, else the UTF-8 text as it is, so that nothing
// becomes "?".
std::string Utf8ToGbkElseUtf8(std::string_view utf8);

} // namespace ornex::text
