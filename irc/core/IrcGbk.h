// Cutting GBK byte strings between characters.
#pragma once

#include <cstddef>
#include <string_view>

namespace irc {

// A GBK lead byte: it and the byte after it form one character.
inline bool IsGbkLeadByte(unsigned char byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

// Length of the longest prefix of text that has at most maxBytes bytes and ends between two
// characters. Characters are read from the start: a lead byte takes the following byte with it
// (a lead byte at the very end stands alone).
std::size_t GbkPrefixLength(std::string_view text, std::size_t maxBytes);

} // namespace irc
