// Reading the formatting codes of IRC text: the plain text it shows and how each part of it
// is formatted, or the plain text alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// How a stretch of text is formatted. A colour is 0xRRGGBB, or kDefaultColour for the
// pane's own.
struct TextStyle {
    static constexpr std::int32_t kDefaultColour = -1;
    std::int32_t foreground = kDefaultColour;
    std::int32_t background = kDefaultColour;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool monospace = false;
    bool reverse = false; // foreground and background swapped

    bool IsPlain() const { return *this == TextStyle{}; }
    bool operator==(const TextStyle& other) const;
    bool operator!=(const TextStyle& other) const { return !(*this == other); }
};

// The colour of mIRC colour number index (0-15 the standard colours, 16-98 the extended
// ones), or kDefaultColour for 99 and any other number.
std::int32_t NumberedColour(int index);

// A stretch [begin, end) of the plain text in one style.
struct StyledSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    TextStyle style;
};

// text read as formatted text: its plain text and the styles of its parts. The spans cover
// the plain text from its start to its end, in order, none empty, no two neighbours alike.
template <class Char> struct FormattedText {
    std::basic_string<Char> plain;
    std::vector<StyledSpan> spans;
};

// The codes, each changing the style of what follows it up to the end of the text:
// - 0x03 (mIRC colour) with up to two digits after it (the foreground), and ",bg" with up
//   to two digits when a digit follows the comma (a comma without a digit after it is text
//   and stays); 0x03 without digits back to the pane's colours, 99 the pane's colour;
// - 0x04 with six hex digits (foreground RRGGBB) and ",RRGGBB" (background) after it; with
//   fewer, it is back to the pane's colours and up to two digits after it are part of the
//   code: older versions of this program began every line with 0x04 "12";
// - bold 0x02, italic 0x1D, underline 0x1F, strike-through 0x1E, monospace 0x11 and
//   reverse 0x16 toggle; reset 0x0F ends every style;
// - NUL, skipped: it never ends the text.
// Every other character is kept. The codes and digits are ASCII, which is never part of a
// GBK or UTF-8 multi-byte character, so bytes are read one by one for both encodings; text
// already decoded is read by its UTF-16 units.
FormattedText<char> ParseFormatting(std::string_view text);
FormattedText<char16_t> ParseFormatting(std::u16string_view text);

// The plain text alone, as ParseFormatting reads it.
std::string StripControlCodes(std::string_view text);
std::u16string StripControlCodes(std::u16string_view text);

} // namespace irc
