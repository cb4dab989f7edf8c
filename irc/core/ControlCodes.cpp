#include "ControlCodes.h"

namespace irc {
namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Moves pos past up to two digits.
void SkipDigits(std::string_view text, std::size_t& pos) {
    for (int i = 0; i < 2 && pos < text.size() && IsDigit(text[pos]); ++i) {
        ++pos;
    }
}

bool IsFormatToggle(char c) {
    switch (c) {
    case '\0':
    case '\x02':
    case '\x0F':
    case '\x11':
    case '\x16':
    case '\x1D':
    case '\x1E':
    case '\x1F':
        return true;
    default:
        return false;
    }
}

} // namespace

std::string StripControlCodes(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char c = text[pos++];
        if (c == '\x03') {
            const std::size_t start = pos;
            SkipDigits(text, pos);
            // A background only after a foreground: ",5" right after 0x03 is text.
            if (pos > start && pos + 1 < text.size() && text[pos] == ',' &&
                IsDigit(text[pos + 1])) {
                ++pos;
                SkipDigits(text, pos);
            }
        } else if (c == '\x04') {
            SkipDigits(text, pos);
        } else if (!IsFormatToggle(c)) {
            shown += c;
        }
    }
    return shown;
}

} // namespace irc
