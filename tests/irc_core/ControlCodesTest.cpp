// Formatting codes removed from what is shown.
#include <string>

#include <gtest/gtest.h>

#include "ControlCodes.h"
#include "OutgoingLines.h"
#include "RowName.h"

using namespace irc;

namespace {

// Checks that formatting codes vanish from displayed text and turn into the right styles. One
// table gives StripControlCodes a raw text and expects the bare text back; a second gives
// ParseFormatting a raw text and expects plain text cut into styled spans. Each row of the second
// table also runs through StripControlCodes, so the two functions have to agree on where a code
// ends and text begins. Between the tables, lines from BuildChannelTextLines are stripped again to
// show that outgoing prefixes leave the text whole. The last test looks up colour numbers
// directly.
struct StripRow {
    std::string name;
    // Raw bytes in no fixed encoding: some rows hold GBK, others UTF-8. A row with a NUL has to
    // pass the length, as in std::string("a\0b\0", 4); built from the bare literal, the string
    // would end at the first NUL.
    std::string text;
    // What must remain. Line ends, multi-byte characters and controls that carry no formatting
    // (\x01, tab, \x07) belong here; a text made of codes alone leaves an empty string.
    std::string shown;
};
PRINT_ROW_AS_NAME(StripRow)

class StripControlCodesTable : public testing::TestWithParam<StripRow> {};

// The whole result is compared, so a row fails when a code byte survives and also when a character
// too many is taken. In "\x03" "123" the colour number takes "12" at most, and the "3" has to
// stay.
TEST_P(StripControlCodesTable, Shown) {
    EXPECT_EQ(StripControlCodes(GetParam().text), GetParam().shown);
}

// Escapes are split ("\x03" "12") where a digit follows, since "\x0312" is one escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, StripControlCodesTable,
    testing::Values(StripRow{"Plain", "hello", "hello"},
                    StripRow{"ColourTwoDigits",
                             "\x03"
                             "12blue",
                             "blue"},
                    StripRow{"ColourOneDigit",
                             "\x03"
                             "4red",
                             "red"},
                    StripRow{"ColourThirdDigitIsText",
                             "\x03"
                             "123",
                             "3"},
                    StripRow{"ColourWithBackground",
                             "\x03"
                             "4,12text",
                             "text"},
                    StripRow{"ColourWithOneDigitBackground",
                             "\x03"
                             "04,1text",
                             "text"},
                    StripRow{"CommaWithoutDigitIsText",
                             "\x03"
                             "4,text",
                             ",text"},
                    StripRow{"BareColourResets",
                             "a\x03"
                             "b",
                             "ab"},
                    StripRow{"BareColourThenCommaDigitIsText",
                             "\x03"
                             ",5",
                             ",5"},
                    StripRow{"Bold",
                             "\x02"
                             "bold\x02",
                             "bold"},
                    StripRow{"Italic", "\x1Di\x1D", "i"}, StripRow{"Underline", "\x1Fu", "u"},
                    StripRow{"Reverse", "\x16r", "r"},
                    StripRow{"Reset",
                             "a\x0F"
                             "b",
                             "ab"},
                    StripRow{"StrikeAndMonospace", "\x1Es\x11m", "sm"},
                    StripRow{"OldAnswerPrefix",
                             "\x04"
                             "12Paris",
                             "Paris"},
                    StripRow{"OldAnswerPrefixBeforeDigits",
                             "\x04"
                             "1212 * 7 = 84",
                             "12 * 7 = 84"},
                    StripRow{"OldPrefixNoBackground",
                             "\x04"
                             "12,5",
                             ",5"},
                    StripRow{"OwnLinePrefixWithCodeEnd",
                             "\x03"
                             "12\x02\x02"
                             "84",
                             "84"},
                    StripRow{"NulSkipped", std::string("a\0b\0", 4), "ab"},
                    StripRow{"LineEndKept", "\x02hi\x02\r\n", "hi\r\n"},
                    StripRow{"GbkKept",
                             "\x03"
                             "12\xC4\xE3\xBA\xC3",
                             "\xC4\xE3\xBA\xC3"},
                    StripRow{"Utf8Kept", "\x02\xE4\xBD\xA0\x0F", "\xE4\xBD\xA0"},
                    StripRow{"CodeAtEnd", "x\x03", "x"},
                    StripRow{"OnlyCodes",
                             "\x03"
                             "1,2\x02\x0F",
                             ""},
                    StripRow{"OtherControlsKept",
                             "a\x01"
                             "b\tc\x07",
                             "a\x01"
                             "b\tc\x07"}),
    RowName{});

// Sends texts through the builder and the stripper in turn. "84" and ",x" are the delicate ones:
// straight after a colour code, digits or a comma could be read as part of the colour, so the
// builder has to end its prefix in a way that keeps them text.
TEST(StripControlCodes, WhatThisProgramSendsReadsAsTheText) {
    // The loop variable is a std::string rather than a const char*, since text + "\r\n" below
    // needs a string on one side.
    for (const std::string text : {"Paris", "84", ",x", "\xC4\xE3"}) {
        for (const std::string& line : BuildChannelTextLines("#c", text)) {
            // The body begins after the first " :" of the line. "#c" contains no such pair, so the
            // search stops at the mark before the message text; the 2 skips the space and the
            // colon.
            const std::string body = line.substr(line.find(" :") + 2);
            // The line end is expected back too: stripping must not touch it, and the builder has
            // to put exactly one after the text.
            EXPECT_EQ(StripControlCodes(body), text + "\r\n");
        }
    }
}

} // namespace

namespace {

// A span as the table writes it: the plain text it covers and its style.
struct Span {
    // Compared with the slice [begin, end) of the parsed plain text, so codes never appear here.
    std::string text;
    // Written as {} in the rows where the text has no formatting: no toggles on and both colours
    // at their defaults.
    TextStyle style;
};

// Starts from a default TextStyle and sets one field. As whole styles are compared, a row using
// this also demands that no background and no toggle has slipped in.
TextStyle Fg(std::int32_t colour) {
    TextStyle style;
    style.foreground = colour;
    return style;
}
TextStyle FgBg(std::int32_t foreground, std::int32_t background) {
    TextStyle style = Fg(foreground);
    style.background = background;
    return style;
}
TextStyle Bold() {
    TextStyle style;
    style.bold = true;
    return style;
}

// One text and the spans it must give. The spans are listed in text order and together make up the
// entire plain text, unformatted stretches included; an empty text has none.
struct FormatRow {
    std::string name;
    std::string text;
    std::vector<Span> spans;
};
PRINT_ROW_AS_NAME(FormatRow)

class ParseFormattingTable : public testing::TestWithParam<FormatRow> {};

// Walks the parsed and expected spans side by side and rebuilds the plain text from the expected
// pieces. The rebuilt text then serves as the expected result for ParseFormatting, for
// StripControlCodes and for the UTF-16 parse, so a row needs no separate plain-text field.
TEST_P(ParseFormattingTable, SpansAndPlainText) {
    const FormattedText<char> parsed = ParseFormatting(GetParam().text);
    std::string plain;
    // Has to be an ASSERT: the loop indexes the expected spans with the parsed count, and a longer
    // parsed list would read past their end. The plain text is printed to show what was parsed.
    ASSERT_EQ(parsed.spans.size(), GetParam().spans.size()) << parsed.plain;
    // End of the previous span, where the next must begin; this rules out gaps and overlaps. For
    // "a\x03" "4red" the spans are [0,1) and [1,4), counted in plain text and not in the raw text
    // with its codes.
    std::size_t at = 0;
    for (std::size_t i = 0; i < parsed.spans.size(); ++i) {
        const StyledSpan& span = parsed.spans[i];
        const Span& expected = GetParam().spans[i];
        EXPECT_EQ(span.begin, at) << i;
        EXPECT_EQ(parsed.plain.substr(span.begin, span.end - span.begin), expected.text) << i;
        EXPECT_TRUE(span.style == expected.style) << i;
        plain += expected.text;
        at = span.end;
    }
    // Catches text left after the last span, which the loop cannot see because it only looks at
    // slices that spans cover.
    EXPECT_EQ(parsed.plain, plain);
    // The plain text is what stripping gives, in bytes and in UTF-16 alike.
    EXPECT_EQ(StripControlCodes(GetParam().text), plain);
    // Widens byte by byte, without decoding: a UTF-8 character of three bytes becomes three units.
    // The expected text below is widened the same way, so the two still match, and code bytes such
    // as \x03 keep their values.
    const std::u16string wide(GetParam().text.begin(), GetParam().text.end());
    const FormattedText<char16_t> parsedWide = ParseFormatting(wide);
    EXPECT_EQ(parsedWide.plain, std::u16string(plain.begin(), plain.end()));
    EXPECT_EQ(parsedWide.spans.size(), parsed.spans.size());
}

TextStyle Italic() {
    TextStyle style;
    style.italic = true;
    return style;
}
// The state after all six toggles have been switched on. Colours stay at their defaults, since
// toggles must not affect them.
TextStyle Everything() {
    TextStyle style;
    style.bold = style.italic = style.underline = style.strike = style.monospace = style.reverse =
        true;
    return style;
}

// Colours are 0xRRGGBB. The rows reach this one by number (4 or 04) and by hex digits (ff0000),
// and both must give the same value.
constexpr std::int32_t kRed = 0xff0000;
constexpr std::int32_t kBlack = 0x000000;
constexpr std::int32_t kLightBlue = 0x0000fc;
// Means that no colour was chosen. Number 99 gives it explicitly, so "\x03" "99,1x" has a black
// background while its foreground is left to the pane.
constexpr std::int32_t kNone = TextStyle::kDefaultColour;

// Style carries over from code to code: after "\x03" "4,1a" the code "\x03" "12b" changes only the
// foreground, so "b" is light blue on black. \x04 needs six hex digits to set a colour; in
// "12Paris" the "P" breaks the run, so "12" is dropped as an old prefix and no colour is set.
// Codes that cancel out before any text, as in "a\x02\x02" "b", must not split a span.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFormattingTable,
    testing::Values(FormatRow{"Plain", "hello", {{"hello", {}}}}, FormatRow{"Empty", "", {}},
                    FormatRow{"ColourTwoDigits",
                              "\x03"
                              "04red",
                              {{"red", Fg(kRed)}}},
                    FormatRow{"ColourOneDigitThenText",
                              "a\x03"
                              "4red",
                              {{"a", {}}, {"red", Fg(kRed)}}},
                    FormatRow{"ColourThirdDigitIsText",
                              "\x03"
                              "123",
                              {{"3", Fg(kLightBlue)}}},
                    FormatRow{"Background",
                              "\x03"
                              "4,1x",
                              {{"x", FgBg(kRed, kBlack)}}},
                    FormatRow{"BackgroundStaysWithNewForeground",
                              "\x03"
                              "4,1a\x03"
                              "12b",
                              {{"a", FgBg(kRed, kBlack)}, {"b", FgBg(kLightBlue, kBlack)}}},
                    FormatRow{"CommaWithoutDigitIsText",
                              "\x03"
                              "4,x",
                              {{",x", Fg(kRed)}}},
                    FormatRow{"BareColourEndsColours",
                              "\x03"
                              "4,1a\x03"
                              "b",
                              {{"a", FgBg(kRed, kBlack)}, {"b", {}}}},
                    FormatRow{"ExtendedColour",
                              "\x03"
                              "52x",
                              {{"x", Fg(0xff0000)}}},
                    FormatRow{"LastExtendedColour",
                              "\x03"
                              "98x",
                              {{"x", Fg(0xffffff)}}},
                    FormatRow{"NinetyNineIsThePanesColour",
                              "\x03"
                              "99,1x",
                              {{"x", FgBg(kNone, kBlack)}}},
                    FormatRow{"HexColour",
                              "\x04"
                              "12AB3fx",
                              {{"x", Fg(0x12ab3f)}}},
                    FormatRow{"HexColourWithBackground",
                              "\x04"
                              "ff0000,000000x",
                              {{"x", FgBg(kRed, kBlack)}}},
                    FormatRow{"HexBackgroundTooShortIsText",
                              "\x04"
                              "ff0000,00x",
                              {{",00x", Fg(kRed)}}},
                    FormatRow{"OldAnswerPrefixIsNoColour",
                              "\x04"
                              "12Paris",
                              {{"Paris", {}}}},
                    FormatRow{"BoldToggles",
                              "a\x02"
                              "b\x02"
                              "c",
                              {{"a", {}}, {"b", Bold()}, {"c", {}}}},
                    FormatRow{"EveryToggleAndReset",
                              "\x02\x1D\x1F\x1E\x11\x16"
                              "x\x0F"
                              "y",
                              {{"x", Everything()}, {"y", {}}}},
                    FormatRow{"ResetEndsColourToo",
                              "\x03"
                              "4\x1D"
                              "a\x0F"
                              "b",
                              {{"a",
                                [] {
                                    // Colour 4 and the italic toggle both come before the "a", so
                                    // they meet in one span and neither may undo the other. The
                                    // \x0F after it clears both.
                                    TextStyle style = Italic();
                                    style.foreground = kRed;
                                    return style;
                                }()},
                               {"b", {}}}},
                    FormatRow{"CodesBetweenSameStyleMerge",
                              "a\x02\x02"
                              "b",
                              {{"ab", {}}}},
                    FormatRow{"NulSkipped", std::string("a\0b", 3), {{"ab", {}}}},
                    FormatRow{"Utf8KeptWhole",
                              "\x02\xE4\xBD\xA0\x0F"
                              "!",
                              {{"\xE4\xBD\xA0", Bold()}, {"!", {}}}},
                    FormatRow{"CodeAtEnd", "x\x03", {{"x", {}}}}),
    RowName{});

// Probes the edges of the ranges: 0 and 15 for the standard colours, 16 for the first extended
// one, and 99 and -1 for numbers without a colour, which must give the default instead of reading
// outside a table.
TEST(NumberedColour, StandardExtendedAndOutOfRange) {
    EXPECT_EQ(NumberedColour(0), 0xffffff);
    EXPECT_EQ(NumberedColour(1), 0x000000);
    EXPECT_EQ(NumberedColour(15), 0xd2d2d2);
    EXPECT_EQ(NumberedColour(16), 0x470000);
    EXPECT_EQ(NumberedColour(88), 0x000000);
    EXPECT_EQ(NumberedColour(99), TextStyle::kDefaultColour);
    EXPECT_EQ(NumberedColour(-1), TextStyle::kDefaultColour);
}

} // namespace
