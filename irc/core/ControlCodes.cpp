/*
 * Parsing and stripping share a single pass, so both give the same plain text. Walk cuts the input
 * into runs at the control codes and hands each non-empty run, with the style in force, to a sink.
 * PlainSink keeps the characters alone, while FormattedSink also records spans as offsets into the
 * plain text. The style lives in Walk's locals, so nothing carries over from one call to the next.
 * The templates serve both bytes and UTF-16 units, and the public overloads at the end choose the
 * character type.
 */
#include "ControlCodes.h"

namespace irc {
namespace {

// mIRC's colour numbers: the sixteen standard colours, then the extended ones 16-98.
constexpr std::int32_t kPalette[99] = {
    0xffffff, 0x000000, 0x00007f, 0x009300, 0xff0000, 0x7f0000, 0x9c009c, 0xfc7f00, 0xffff00,
    0x00fc00, 0x009393, 0x00ffff, 0x0000fc, 0xff00ff, 0x7f7f7f, 0xd2d2d2, 0x470000, 0x472100,
    0x474700, 0x324700, 0x004700, 0x00472c, 0x004747, 0x002747, 0x000047, 0x2e0047, 0x470047,
    0x47002a, 0x740000, 0x743a00, 0x747400, 0x517400, 0x007400, 0x007449, 0x007474, 0x004074,
    0x000074, 0x4b0074, 0x740074, 0x740045, 0xb50000, 0xb56300, 0xb5b500, 0x7db500, 0x00b500,
    0x00b571, 0x00b5b5, 0x0063b5, 0x0000b5, 0x7500b5, 0xb500b5, 0xb5006b, 0xff0000, 0xff8c00,
    0xffff00, 0xb2ff00, 0x00ff00, 0x00ffa0, 0x00ffff, 0x008cff, 0x0000ff, 0xa500ff, 0xff00ff,
    0xff0098, 0xff5959, 0xffb459, 0xffff71, 0xcfff60, 0x6fff6f, 0x65ffc9, 0x6dffff, 0x59b4ff,
    0x5959ff, 0xc459ff, 0xff66ff, 0xff59bc, 0xff9c9c, 0xffd39c, 0xffff9c, 0xe2ff9c, 0x9cff9c,
    0x9cffdb, 0x9cffff, 0x9cd3ff, 0x9c9cff, 0xdc9cff, 0xff9cff, 0xff94d3, 0x000000, 0x131313,
    0x282828, 0x363636, 0x4d4d4d, 0x656565, 0x818181, 0x9f9f9f, 0xbcbcbc, 0xe2e2e2, 0xffffff,
};
// Also the size of kPalette, so one bound check in NumberedColour covers both the number 99 and an
// index past the table.
constexpr int kDefaultColourNumber = 99;

// Compares ranges instead of calling std::isdigit, which is undefined for negative char values,
// such as GBK bytes where char is signed.
template <class Char> bool IsDigit(Char c) {
    return c >= '0' && c <= '9';
}

template <class Char> int HexValue(Char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads up to two digits at pos: the number, or -1 when there is no digit.
template <class Char> int ReadNumber(std::basic_string_view<Char> text, std::size_t& pos) {
    // Stays -1 until a digit is seen, which keeps "no digits" apart from the colour number 0.
    int number = -1;
    // Stops after two digits, so of "123" it takes 12 and leaves pos at "3", which is then shown
    // as text.
    for (int i = 0; i < 2 && pos < text.size() && IsDigit(text[pos]); ++i)
        number = (number < 0 ? 0 : number * 10) + (text[pos++] - '0');
    return number;
}

// Reads six hex digits at pos as 0xRRGGBB; leaves pos alone and gives -1 when fewer follow.
template <class Char>
std::int32_t ReadHexColour(std::basic_string_view<Char> text, std::size_t& pos) {
    // pos must not be past the end, or the unsigned subtraction would wrap. Both calls in Walk
    // keep to this.
    if (text.size() - pos < 6)
        return -1;
    std::int32_t colour = 0;
    for (std::size_t i = 0; i < 6; ++i) {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0)
            return -1;
        // The first digit ends up highest: "ff0000" gives 0xff0000. Six digits reach at most
        // 0xffffff, so a colour is never negative and -1 stays free for failure.
        colour = colour * 16 + digit;
    }
    // Moved only once all six digits are known to be good, so a failed read consumes nothing.
    pos += 6;
    return colour;
}

// Walks text once, telling sink of each run of text and of each change of style.
template <class Char, class Sink> void Walk(std::basic_string_view<Char> text, Sink& sink) {
    TextStyle style;
    std::size_t pos = 0;
    std::size_t runStart = 0;
    // Hands over the text before the code at position at. It must run before the style is changed,
    // because that text still belongs to the old style. Empty runs are dropped, so codes standing
    // side by side make no empty spans.
    auto endRun = [&](std::size_t at) {
        if (at > runStart)
            sink.Text(text.substr(runStart, at - runStart), style);
    };
    while (pos < text.size()) {
        const std::size_t at = pos;
        const Char c = text[pos++];
        switch (c) {
        case '\x03': {
            endRun(at);
            const int foreground = ReadNumber(text, pos);
            if (foreground < 0) {
                style.foreground = style.background = TextStyle::kDefaultColour;
                break;
            }
            // A foreground alone leaves the background as it was: after 0x03 "4,12", a later 0x03
            // "5" changes the foreground and keeps background 12.
            style.foreground = NumberedColour(foreground);
            // A background only after a foreground: ",5" right after 0x03 is text.
            if (pos + 1 < text.size() && text[pos] == ',' && IsDigit(text[pos + 1])) {
                ++pos;
                style.background = NumberedColour(ReadNumber(text, pos));
            }
            break;
        }
        case '\x04': {
            endRun(at);
            const std::int32_t foreground = ReadHexColour(text, pos);
            if (foreground < 0) {
                // Called only to step over the digits; the number is not used. 0x04 "12Hello"
                // shows "Hello", but in 0x04 "ff00" no digit follows the code directly, so "ff00"
                // stays as text.
                ReadNumber(text, pos);
                style.foreground = style.background = TextStyle::kDefaultColour;
                break;
            }
            style.foreground = foreground;
            if (pos < text.size() && text[pos] == ',') {
                // A separate position, so that without six hex digits after the comma, pos still
                // points at the comma and it is shown as text.
                std::size_t after = pos + 1;
                const std::int32_t background = ReadHexColour(text, after);
                if (background >= 0) {
                    style.background = background;
                    pos = after;
                }
            }
            break;
        }
        case '\x02':
            endRun(at);
            style.bold = !style.bold;
            break;
        case '\x1D':
            endRun(at);
            style.italic = !style.italic;
            break;
        case '\x1F':
            endRun(at);
            style.underline = !style.underline;
            break;
        case '\x1E':
            endRun(at);
            style.strike = !style.strike;
            break;
        case '\x11':
            endRun(at);
            style.monospace = !style.monospace;
            break;
        case '\x16':
            endRun(at);
            style.reverse = !style.reverse;
            break;
        case '\x0F':
            endRun(at);
            style = TextStyle{};
            break;
        case '\0':
            // The style stays the same, so the text on both sides of the NUL arrives as two runs
            // in one style, which FormattedSink joins again.
            endRun(at);
            break;
        default:
            // Goes to the next turn of the while loop, past the assignment to runStart below, so
            // the current run keeps its start.
            continue; // text: the run goes on
        }
        // pos is now behind the code and its digits, which keeps both out of the next run.
        runStart = pos;
    }
    // Text after the last code has no code to end it, so the last run is handed over here.
    endRun(pos);
}

template <class Char> struct PlainSink {
    std::basic_string<Char> plain;
    void Text(std::basic_string_view<Char> text, const TextStyle&) { plain.append(text); }
};

template <class Char> struct FormattedSink {
    FormattedText<Char> out;
    void Text(std::basic_string_view<Char> text, const TextStyle& style) {
        const std::size_t begin = out.plain.size();
        out.plain.append(text);
        // Joins runs that ended up in the same style: "a", bold on, bold off, "b" gives one span
        // [0, 2). This keeps neighbouring spans different.
        if (!out.spans.empty() && out.spans.back().style == style)
            out.spans.back().end = out.plain.size();
        else
            out.spans.push_back({begin, out.plain.size(), style});
    }
};

template <class Char> FormattedText<Char> Parse(std::basic_string_view<Char> text) {
    FormattedSink<Char> sink;
    // Codes are only taken out, so the plain text is never longer than the input and this one
    // reservation is enough.
    sink.out.plain.reserve(text.size());
    Walk(text, sink);
    // The move is written out because a member of a local object is not moved from on return by
    // itself.
    return std::move(sink.out);
}

template <class Char> std::basic_string<Char> Strip(std::basic_string_view<Char> text) {
    PlainSink<Char> sink;
    sink.plain.reserve(text.size());
    Walk(text, sink);
    return std::move(sink.plain);
}

} // namespace

bool TextStyle::operator==(const TextStyle& other) const {
    // A field added to TextStyle must be compared here too, or FormattedSink would join runs that
    // differ only in that field.
    return foreground == other.foreground && background == other.background && bold == other.bold &&
           italic == other.italic && underline == other.underline && strike == other.strike &&
           monospace == other.monospace && reverse == other.reverse;
}

std::int32_t NumberedColour(int index) {
    if (index < 0 || index >= kDefaultColourNumber)
        return TextStyle::kDefaultColour;
    return kPalette[index];
}

FormattedText<char> ParseFormatting(std::string_view text) {
    return Parse(text);
}

FormattedText<char16_t> ParseFormatting(std::u16string_view text) {
    return Parse(text);
}

std::string StripControlCodes(std::string_view text) {
    return Strip(text);
}

std::u16string StripControlCodes(std::u16string_view text) {
    return Strip(text);
}

} // namespace irc
