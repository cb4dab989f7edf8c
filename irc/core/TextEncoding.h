// The two encodings of text on the IRC wire, and walking either one character at a time (the
// walks and the validity check are the shared codec's, core/Codec.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace irc {

// GBK is what this program has always sent; UTF-8 is what most other clients send today.
enum class TextEncoding { Gbk, Utf8 };

// The most bytes one character takes in either encoding (UTF-8 goes up to four).
inline constexpr std::size_t kLongestCharBytes = 4;

// Bytes of the character that begins at text[pos] (pos < text.size()):
// - GBK: a lead byte (0x81..0xFE) takes the byte after it; a lead byte at the very end stands
//   alone, and so does every other byte.
// - UTF-8: a well-formed sequence (no overlong form, no surrogate, at most U+10FFFF) is one
//   character; any byte that does not begin one stands alone.
std::size_t CharLength(std::string_view text, std::size_t pos, TextEncoding encoding);

// Length of the longest prefix of text with at most maxBytes bytes that ends between two
// characters.
std::size_t PrefixLength(std::string_view text, std::size_t maxBytes, TextEncoding encoding);

// How a received text is read: as UTF-8 when it is valid UTF-8, otherwise as GBK. Plain ASCII
// is valid UTF-8 and reads the same either way.
TextEncoding IncomingEncoding(std::string_view text);

// A text as it goes on the wire, and the encoding its bytes are in.
struct OutgoingText {
    std::string bytes;
    TextEncoding encoding;
};

// UTF-8 text as a connection of encoding sends it: a UTF-8 connection as it is; a GBK one as
// GBK when GBK has every character of it, else this text alone as UTF-8, which other clients
// read as UTF-8 (IncomingEncoding), so that nothing becomes "?". names are the wire bytes that
// go before the text in its line (the target): other clients read a line as UTF-8 only when
// all of it is, so a GBK connection keeps to GBK, "?" and all, when they are not ASCII.
OutgoingText EncodeOutgoing(std::string_view utf8, TextEncoding encoding,
                            std::string_view names = {});

} // namespace irc
