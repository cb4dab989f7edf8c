/*
 * Finds Chinese ideographs in UTF-8 text and reduces text to plain lower-case ASCII wherever a
 * mapping exists. Both functions walk the text by byte position and rely on NextCodePoint to move
 * pos past the character it reads, since the loops have no step of their own. No state is kept
 * between calls.
 */
#include "TextCodec.h"

#include "core/Codec.h"

namespace answerd {

using ornex::text::NextCodePoint;

namespace {

// Latin letters with accents, by code point, to their ASCII letter.
char AsciiOf(char32_t cp) {
    static constexpr char latin1[] = // U+00C0 .. U+00FF
        "aaaaaaaceeeeiiiidnooooo ouuuuyts"
        "aaaaaaaceeeeiiiidnooooo ouuuuyty";
    // A space in the table marks the multiplication and division signs, which are no letters:
    // U+00D7 is index 23 and gives 0, so the caller goes on to its later branches.
    if (cp >= 0xC0 && cp <= 0xFF)
        return latin1[cp - 0xC0] == ' ' ? 0 : latin1[cp - 0xC0];
    static constexpr char extendedA[] = // U+0100 .. U+017F
        "aaaaaaccccccccddddeeeeeeeeeegggggggghhhhiiiiiiiiiiiijjkkklllllllll"
        "lnnnnnnnnnoooooooorrrrrrssssssssttttttuuuuuuuuuuuuwwyyyzzzzzzs";
    if (cp >= 0x100 && cp <= 0x17F)
        return extendedA[cp - 0x100];
    if (cp == 0x218 || cp == 0x219)
        return 's';
    if (cp == 0x21A || cp == 0x21B)
        return 't';
    return 0;
}

} // namespace

// Japanese kanji share these ranges, so text with kanji counts too, while kana alone does not.
bool HoldsChinese(std::string_view utf8) {
    for (std::size_t pos = 0; pos < utf8.size();) {
        const char32_t cp = NextCodePoint(utf8, pos);
        // Ideographs only: a Chinese input method also types full-width "？" and "，" into
        // English questions.
        if ((cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
            (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FA1F))
            return true;
    }
    return false;
}

std::string FoldForMatching(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t start = pos;
        const char32_t cp = NextCodePoint(utf8, pos);
        if (cp < 0x80) {
            const char c = static_cast<char>(cp);
            if (cp < 0x20 || cp == 0x7F)
                out += ' ';
            else
                out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (cp == 0xDF) {
            // Tested before AsciiOf, whose table would give a single "s".
            out += "ss";
        } else if (const char ascii = AsciiOf(cp)) {
            out += ascii;
        } else if (cp == 0x2018 || cp == 0x2019 || cp == 0x2BB || cp == 0x2BC) {
            out += '\'';
        } else if (cp == 0x201C || cp == 0x201D) {
            out += '"';
        } else if (cp >= 0x2010 && cp <= 0x2015) {
            out += '-';
        } else if (cp == 0xA0 || cp == 0x3000) {
            out += ' ';
        } else if (cp >= 0xFF01 && cp <= 0xFF5E) {
            // Full-width forms of ASCII: "？" -> "?", "Ｐａｒｉｓ" -> "paris".
            const char c = static_cast<char>(cp - 0xFEE0);
            // U+FF30 less 0xFEE0 is 0x50, "P", which still has to be lowered.
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        } else if (cp == 0x3001 || cp == 0x3002) {
            out += cp == 0x3001 ? ',' : '.';
        } else {
            // Copies the original bytes, from start to the advanced pos, rather than encoding cp
            // again.
            out.append(utf8.substr(start, pos - start));
        }
    }
    return out;
}

} // namespace answerd
