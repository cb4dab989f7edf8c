// Formatting codes removed from what is shown.
#include <string>

#include <gtest/gtest.h>

#include "ControlCodes.h"
#include "OutgoingLines.h"
#include "RowName.h"

using namespace irc;

namespace {

struct StripRow {
    std::string name;
    std::string text;
    std::string shown;
};
PRINT_ROW_AS_NAME(StripRow)

class StripControlCodesTable : public testing::TestWithParam<StripRow> {};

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

TEST(StripControlCodes, WhatThisProgramSendsReadsAsTheText) {
    for (const std::string text : {"Paris", "84", ",x", "\xC4\xE3"}) {
        for (const std::string& line : BuildChannelTextLines("#c", text)) {
            const std::string body = line.substr(line.find(" :") + 2);
            EXPECT_EQ(StripControlCodes(body), text + "\r\n");
        }
    }
}

} // namespace
