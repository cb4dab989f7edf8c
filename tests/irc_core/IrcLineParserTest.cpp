// ParseIRCLine: the fields of one received line, including malformed and over-long lines.
#include <string>

#include <gtest/gtest.h>

#include "IrcLineParser.h"
#include "IrcTexts.h"
#include "RowName.h"

using namespace irc;

namespace {

// Runs ParseIRCLine on one raw line at a time and compares the four fields it fills. Each row can
// also set the size limits of the fields, which default to the normal ones, so that cutting can be
// tried with tiny buffers. The fields start out holding old values, which shows that the parser
// clears what a line doesn't set.
struct SplitRow {
    std::string name;
    std::string line;
    // Left as {} it means four empty fields, the result for a line that lacks a part its command
    // needs.
    IrcFields expected;
    // The limits count one byte for a terminator, so a field holds at most one character less: the
    // normal nick limit cuts 40 letters to 31.
    std::size_t nickMax = kNickFieldSize;
    std::size_t commandMax = kCommandFieldSize;
    std::size_t targetMax = kTargetFieldSize;
    std::size_t textMax = kTextFieldSize;
};
PRINT_ROW_AS_NAME(SplitRow)

class ParseIRCLineTable : public testing::TestWithParam<SplitRow> {};

TEST_P(ParseIRCLineTable, Fields) {
    const SplitRow& row = GetParam();
    // Stale values from an earlier line must not survive.
    IrcFields fields{"old", "OLD", "#old", "old text"};
    ParseIRCLine(row.line, fields, row.nickMax, row.commandMax, row.targetMax, row.textMax);
    EXPECT_EQ(fields.nick, row.expected.nick);
    EXPECT_EQ(fields.command, row.expected.command);
    EXPECT_EQ(fields.target, row.expected.target);
    EXPECT_EQ(fields.text, row.expected.text);
    // The added comparison is 1 only for a limit of 0, where a plain "less than 0" could never
    // hold. It makes the check demand an empty field for limits of both 0 and 1.
    EXPECT_LT(fields.nick.size(), row.nickMax + (row.nickMax == 0));
    EXPECT_LT(fields.text.size(), row.textMax + (row.textMax == 0));
}

// The text field of a QUIT is this fixed notice, whether or not the line gives a reason.
const std::string kQuit = kQuitNoticeText;
const std::string kGbk = "\xC4\xE3\xBA\xC3"; // two characters

// Each character is two bytes, so n characters make 2n bytes, which lets a limit fall in the
// middle of one.
std::string GbkChars(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += "\xC4\xE3";
    }
    return s;
}

// A cut text keeps its line end: of 600 letters 509 stay, plus CR LF, 511 bytes in all. GBK text
// is cut between characters: 254 of them and CR LF make 510 bytes, and the one byte left can't
// hold another. With a limit of 7, "#abcdef" becomes "#abc" and CR LF. The command is judged
// before it is cut: "PRIVMSGX" is stored as "PRIVMSG" under a limit of 8 but gets no target or
// text. A PRIVMSG without text or a JOIN without a channel leaves even the nick empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseIRCLineTable,
    testing::Values(
        SplitRow{"Privmsg",
                 ":bob!u@h PRIVMSG #c :hi there\r\n",
                 {"bob", "PRIVMSG", "#c", "hi there\r\n"}},
        SplitRow{"PrivmsgBangStaysInText",
                 ":bob!u@h PRIVMSG #c :wow! really\r\n",
                 {"bob", "PRIVMSG", "#c", "wow! really\r\n"}},
        SplitRow{"PrivmsgColonInText",
                 ":bob!u@h PRIVMSG #c :a :b: c\r\n",
                 {"bob", "PRIVMSG", "#c", "a :b: c\r\n"}},
        SplitRow{
            "PrivmsgToMe", ":bob!u@h PRIVMSG me :me hi\r\n", {"bob", "PRIVMSG", "me", "me hi\r\n"}},
        SplitRow{"PrivmsgGbkText",
                 ":bob!u@h PRIVMSG #c :" + kGbk + "\r\n",
                 {"bob", "PRIVMSG", "#c", kGbk + "\r\n"}},
        SplitRow{"PrivmsgTextWithoutColon",
                 ":bob!u@h PRIVMSG #c hi\r\n",
                 {"bob", "PRIVMSG", "#c", "hi\r\n"}},
        SplitRow{"PrivmsgEmptyText", ":bob!u@h PRIVMSG #c :\r\n", {"bob", "PRIVMSG", "#c", "\r\n"}},
        SplitRow{"PrivmsgLoneLF", ":bob!u@h PRIVMSG #c :hi\n", {"bob", "PRIVMSG", "#c", "hi\n"}},
        SplitRow{"PrivmsgNoLineEnd", ":bob!u@h PRIVMSG #c :hi", {"bob", "PRIVMSG", "#c", "hi"}},
        SplitRow{"PrivmsgExtraSpaces",
                 ":bob!u@h   PRIVMSG   #c   :  hi\r\n",
                 {"bob", "PRIVMSG", "#c", "  hi\r\n"}},
        SplitRow{
            "PrivmsgNoUserHost", ":bob PRIVMSG #c :hi\r\n", {"bob", "PRIVMSG", "#c", "hi\r\n"}},
        SplitRow{"PrivmsgWithoutText", ":bob!u@h PRIVMSG #c\r\n", {}},
        SplitRow{"PrivmsgWithoutTarget", ":bob!u@h PRIVMSG\r\n", {}},
        SplitRow{"PrivmsgLowerCaseIsNoPrivmsg",
                 ":bob!u@h privmsg #c :hi\r\n",
                 {"bob", "privmsg", "", ""}},
        SplitRow{"JoinWithColon", ":bob!u@h JOIN :#c\r\n", {"bob", "JOIN", "", "#c\r\n"}},
        SplitRow{"JoinWithoutColon", ":bob!u@h JOIN #c\r\n", {"bob", "JOIN", "", "#c\r\n"}},
        SplitRow{"JoinWithoutChannel", ":bob!u@h JOIN\r\n", {}},
        SplitRow{"JoinEmptyChannel", ":bob!u@h JOIN :\r\n", {}},
        SplitRow{"QuitWithReason", ":bob!u@h QUIT :bye\r\n", {"bob", "QUIT", "", kQuit}},
        SplitRow{"QuitWithoutReason", ":bob!u@h QUIT\r\n", {"bob", "QUIT", "", kQuit}},
        SplitRow{"PartShowsNothing", ":bob!u@h PART #c\r\n", {"bob", "PART", "", ""}},
        SplitRow{"ServerNumeric",
                 ":irc.example.net 001 me :Welcome\r\n",
                 {"irc.example.net", "001", "", ""}},
        SplitRow{"ServerLineWithoutSpace", ":irc.example.net\r\n", {"irc.example.net", "", "", ""}},
        SplitRow{"NoPrefix", "PING :abc\r\n", {"", "PING", "", ""}}, SplitRow{"ColonOnly", ":", {}},
        SplitRow{"EmptyLine", "", {}}, SplitRow{"LineEndOnly", "\r\n", {}},
        SplitRow{"NickCutToBuffer",
                 ":" + std::string(40, 'n') + "!u@h PART #c\r\n",
                 {std::string(31, 'n'), "PART", "", ""}},
        SplitRow{"CommandCutToBuffer",
                 ":bob!u@h " + std::string(40, 'C') + " #c\r\n",
                 {"bob", std::string(31, 'C'), "", ""}},
        SplitRow{"TargetCutToBuffer",
                 ":bob!u@h PRIVMSG #" + std::string(60, 't') + " :hi\r\n",
                 {"bob", "PRIVMSG", "#" + std::string(50, 't'), "hi\r\n"}},
        SplitRow{"TextCutKeepsLineEnd",
                 ":bob!u@h PRIVMSG #c :" + std::string(600, 'x') + "\r\n",
                 {"bob", "PRIVMSG", "#c", std::string(509, 'x') + "\r\n"}},
        SplitRow{"TextCutBetweenGbkCharacters",
                 ":bob!u@h PRIVMSG #c :" + GbkChars(300) + "\r\n",
                 {"bob", "PRIVMSG", "#c", GbkChars(254) + "\r\n"}},
        SplitRow{"JoinCutToSmallBuffer",
                 ":bob!u@h JOIN #abcdef\r\n",
                 {"bob", "JOIN", "", "#abc\r\n"},
                 kNickFieldSize,
                 kCommandFieldSize,
                 kTargetFieldSize,
                 7},
        SplitRow{"CutCommandMatchesNothing",
                 ":bob!u@h PRIVMSGX #c :hi\r\n",
                 {"bob", "PRIVMSG", "", ""},
                 kNickFieldSize,
                 8},
        SplitRow{"ZeroSizedBuffers", ":bob!u@h PRIVMSG #c :hi\r\n", {}, 0, 0, 0, 0},
        SplitRow{"OneByteBuffers", ":bob!u@h PRIVMSG #c :hi\r\n", {}, 1, 1, 1, 1},
        SplitRow{"TextBufferOnlyHoldsLineEnd",
                 ":bob!u@h PRIVMSG #c :hi\r\n",
                 {"bob", "PRIVMSG", "#c", "\r\n"},
                 kNickFieldSize,
                 kCommandFieldSize,
                 kTargetFieldSize,
                 3}),
    RowName{});

} // namespace
