/*
 * Converts the answer to UTF-8 first, then replaces character references in one pass from left to
 * right. What has been written is not scanned again, so "&amp;lt;" becomes "&lt;" and goes no
 * further.
 */
#include "qa/core/AnswerText.h"

#include "core/Codec.h"

#include <cstddef>
#include <optional>

namespace qa {
namespace {

// Longest reference read: "&#1114111;" and "&#x10FFFF;".
constexpr std::size_t kLongestReference = 10;

// Takes what follows the "#": "227" gives 227, and "xE3" gives 14 * 16 + 3 = 227 as well. No
// digits, a lone "x" or a character outside the base gives nullopt.
std::optional<char32_t> NumericReference(std::string_view digits) {
    int base = 10;
    if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty())
        return std::nullopt;
    char32_t value = 0;
    for (const char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * static_cast<char32_t>(base) + static_cast<char32_t>(digit);
        // Tested after each digit, so a long run of digits cannot wrap around: the largest value
        // the next step can reach is 0x10FFFF * 16 + 15, well inside 32 bits.
        if (value > 0x10FFFF)
            return std::nullopt;
    }
    // Control characters would end or break the IRC line; surrogates are no characters.
    if (value < 0x20 || (value >= 0x7F && value < 0xA0) || (value >= 0xD800 && value < 0xE000))
        return std::nullopt;
    return value;
}

// The character the reference in body ("amp", "#227") stands for.
std::optional<char32_t> Reference(std::string_view body) {
    if (body == "amp")
        return U'&';
    if (body == "lt")
        return U'<';
    if (body == "gt")
        return U'>';
    if (body == "quot")
        return U'"';
    if (!body.empty() && body.front() == '#')
        return NumericReference(body.substr(1));
    return std::nullopt;
}

} // namespace

std::string AnswerToUtf8(std::string_view gbk) {
    const std::string text = ornex::text::GbkToUtf8(gbk);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string::npos)
            break;
        out.append(text, pos, amp - pos);
        const std::size_t semicolon = text.find(';', amp + 1);
        std::optional<char32_t> character;
        if (semicolon != std::string::npos && semicolon - amp <= kLongestReference)
            character = Reference(std::string_view(text).substr(amp + 1, semicolon - amp - 1));
        if (character) {
            ornex::text::AppendUtf8(out, *character);
            pos = semicolon + 1;
        } else {
            // Only the ampersand is passed over, so a reference starting inside the refused
            // stretch is still found: in "&&lt;" the first is copied and the second is read as
            // "<".
            out += '&';
            pos = amp + 1;
        }
    }
    out.append(text, pos, std::string::npos);
    return out;
}

} // namespace qa
