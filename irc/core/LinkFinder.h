// Finding the links in a shown line: web and IRC addresses, and channel names.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace irc {

struct FoundLink {
    enum Kind { Web, Irc, Channel } kind = Web;
    std::size_t begin = 0; // [begin, end) of the text
    std::size_t end = 0;
};

// The links of text (decoded, by UTF-16 units), in order, none overlapping:
// - an address beginning with http://, https://, irc:// or ircs:// (any case) where no letter
//   or digit comes right before it, up to a blank, a control character, one of < > " or
//   wide CJK punctuation; punctuation at its end (. , : ; ! ? ' " *) is left out, and so is a
//   closing bracket ) ] } that no opening one inside the address matches;
// - a channel name: a character of channelTypes at the start of the text or after a blank or
//   an opening bracket or quote, with at least one character after it, up to what ends an
//   address or a comma (which channel names never hold), trimmed in the same way.
std::vector<FoundLink> FindLinks(std::u16string_view text, std::u16string_view channelTypes);

} // namespace irc
