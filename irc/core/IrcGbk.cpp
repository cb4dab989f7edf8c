/*
 * Walks the text from its start, because a byte alone does not tell whether it begins a character.
 */
#include "IrcGbk.h"

namespace irc {

std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        return text.size();
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        const bool pair =
            IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size();
        const std::size_t next = pos + (pair ? 2 : 1);
        // Two pairs with maxBytes 3 give 2.
        if (next > maxBytes) {
            break;
        }
        pos = next;
    }
    return pos;
}

} // namespace irc
