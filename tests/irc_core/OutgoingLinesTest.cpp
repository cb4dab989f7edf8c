// The bytes of every outgoing line, and the split of long channel texts.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcSettings.h"
#include "OutgoingLines.h"
#include "RowName.h"
#include "core/Codec.h"

using namespace irc;
using ornex::text::IsGbkLeadByte;

namespace {

// 0x03 and "12" are written apart: "\x0312" would be one hex escape.
const std::string kPrefix = std::string("\x03") + "12";
// Two bold toggles cancel out and show nothing, but they end the colour code. Without them a text
// starting with a digit or a comma could be read as part of the colour.
const std::string kCodeEnd = "\x02\x02";

// Joins the lines in sending order. An empty vector becomes nullopt, which keeps "nothing is sent"
// distinct from a line holding nothing but its line end.
std::optional<std::string> Wire(const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return std::nullopt;
    }
    std::string wire;
    for (const std::string& line : lines) {
        wire += line;
    }
    return wire;
}

// Takes the host and server words from the same macros as the program, so rows built with it
// follow a change of those values. The "User" row spells the bytes out and would fail instead.
std::string UserLine(const std::string& nick, const std::string& fullName) {
    return "USER " + nick + " \"" + IRC_USER_HOST_WORD + "\" \"" + IRC_USER_SERVER_NAME +
           "\" :" + fullName + "\r\n";
}

// Longest full name whose USER line with "me" and its NUL fits the 100-byte buffer.
std::size_t MaxFullName() {
    // 99 is the buffer less its NUL, and the line measured here already includes its CRLF. With
    // the words shown in the "User" row the empty line takes 39 bytes, which leaves 60 for the
    // full name.
    return 99 - UserLine("me", "").size();
}

struct WireRow {
    std::string name;
    // A function rather than a ready value, so the builder runs inside the test and not while the
    // table is being set up.
    std::function<std::optional<std::string>()> build;
    std::optional<std::string> expected; // nullopt: nothing is sent
};
PRINT_ROW_AS_NAME(WireRow)

class OutgoingLine : public testing::TestWithParam<WireRow> {};

TEST_P(OutgoingLine, BytesOnTheWire) {
    EXPECT_EQ(GetParam().build(), GetParam().expected);
}

// "NICK :" takes 6 bytes and CRLF 2, so 91 more make 99, and the NUL fills a 100-byte buffer. The
// parentheses matter: braces would make a string of two characters.
const std::string k91(91, 'n');
// 44 bytes with the leading blank, giving a JOIN line of 5 + 44 + 2 = 51 bytes. NAMES is one
// letter longer, so its rows drop the blank to reach the same 51.
const std::string k44 = " #" + std::string(42, 'c');

// A nick, name or channel that is too long or holds a line break gives no line at all, never a
// shortened one. Channel text is treated differently: inner breaks split it into several PRIVMSG
// lines, a run of breaks counts as one, and a NUL ends it, along with any CRLF behind it. A final
// CRLF in the text is kept as an extra empty line, so "\r\n" alone gives two line ends where
// "\n\r" gives one. Strings with a NUL inside pass their length, since the literal alone would
// stop there.
INSTANTIATE_TEST_SUITE_P(
    Lines, OutgoingLine,
    testing::Values(
        WireRow{"Nick", [] { return BuildNickLine("me"); }, "NICK :me\r\n"},
        WireRow{"NickFillsBuffer", [] { return BuildNickLine(k91); }, "NICK :" + k91 + "\r\n"},
        WireRow{"NickOneTooLong", [] { return BuildNickLine(k91 + "n"); }, std::nullopt},
        WireRow{"NickWithLineBreak", [] { return BuildNickLine("me\r\nQUIT"); }, std::nullopt},
        WireRow{"NickWithNul", [] { return BuildNickLine(std::string("me\0x", 4)); }, std::nullopt},
        WireRow{"User", [] { return BuildUserLine("me", "Full Name"); },
                "USER me \"ornex\" \"irc.ornex.example\" :Full Name\r\n"},
        WireRow{"UserGbkFullName", [] { return BuildUserLine("me", "\xD5\xC5\xC8\xFD"); },
                UserLine("me", "\xD5\xC5\xC8\xFD")},
        WireRow{"UserFillsBuffer",
                [] { return BuildUserLine("me", std::string(MaxFullName(), 'f')); },
                UserLine("me", std::string(MaxFullName(), 'f'))},
        WireRow{"UserOneTooLong",
                [] { return BuildUserLine("me", std::string(MaxFullName() + 1, 'f')); },
                std::nullopt},
        WireRow{"UserFullNameWithLineBreak", [] { return BuildUserLine("me", "a\nb"); },
                std::nullopt},
        WireRow{"JoinKeepsLeadingSpace", [] { return BuildJoinLine(" #c"); }, "JOIN  #c\r\n"},
        WireRow{"JoinEmptyArgument", [] { return BuildJoinLine(""); }, "JOIN \r\n"},
        WireRow{"JoinFillsBuffer", [] { return BuildJoinLine(k44); }, "JOIN " + k44 + "\r\n"},
        WireRow{"JoinOneTooLong", [] { return BuildJoinLine(k44 + "c"); }, std::nullopt},
        WireRow{"JoinWithLineBreak", [] { return BuildJoinLine(" #c\r\nQUIT"); }, std::nullopt},
        WireRow{"Names", [] { return BuildNamesLine(" #c"); }, "NAMES  #c\r\n"},
        WireRow{"NamesFillsBuffer", [] { return BuildNamesLine(k44.substr(1)); },
                "NAMES " + k44.substr(1) + "\r\n"},
        WireRow{"NamesOneTooLong", [] { return BuildNamesLine(k44); }, std::nullopt},
        WireRow{"Privmsg", [] { return Wire(BuildChannelTextLines("#c", "hello")); },
                "PRIVMSG #c :" + kPrefix + "hello\r\n"},
        WireRow{"PrivmsgToWindowChannel",
                [] { return Wire(BuildChannelTextLines(" #c", "hello")); },
                "PRIVMSG  #c :" + kPrefix + "hello\r\n"},
        WireRow{"PrivmsgEmptyText", [] { return Wire(BuildChannelTextLines("#c", "")); },
                "PRIVMSG #c :" + kPrefix + "\r\n"},
        WireRow{"PrivmsgTextEndingInCRLF",
                [] { return Wire(BuildChannelTextLines("#c", "Paris\r\n")); },
                "PRIVMSG #c :" + kPrefix + "Paris\r\n\r\n"},
        WireRow{"PrivmsgEmptyAnswer", [] { return Wire(BuildChannelTextLines("#c", "\r\n")); },
                "PRIVMSG #c :" + kPrefix + "\r\n\r\n"},
        WireRow{"PrivmsgInnerLineBreaks",
                [] { return Wire(BuildChannelTextLines("#c", "one\ntwo\r\rthree")); },
                "PRIVMSG #c :" + kPrefix + "one\r\nPRIVMSG #c :" + kPrefix +
                    "two\r\nPRIVMSG #c :" + kPrefix + "three\r\n"},
        WireRow{"PrivmsgOnlyLineBreaks", [] { return Wire(BuildChannelTextLines("#c", "\n\r")); },
                "PRIVMSG #c :" + kPrefix + "\r\n"},
        WireRow{"PrivmsgNulEndsText",
                [] { return Wire(BuildChannelTextLines("#c", std::string("ab\0cd\r\n", 7))); },
                "PRIVMSG #c :" + kPrefix + "ab\r\n"},
        WireRow{"PrivmsgGbkText",
                [] { return Wire(BuildChannelTextLines("#c", "\xC4\xE3\xBA\xC3")); },
                "PRIVMSG #c :" + kPrefix + "\xC4\xE3\xBA\xC3\r\n"},
        WireRow{"PrivmsgDigitsKeptApartFromColour",
                [] { return Wire(BuildChannelTextLines("#c", "84\r\n")); },
                "PRIVMSG #c :" + kPrefix + kCodeEnd + "84\r\n\r\n"},
        WireRow{"PrivmsgCommaKeptApartFromColour",
                [] { return Wire(BuildChannelTextLines("#c", ",5 x")); },
                "PRIVMSG #c :" + kPrefix + kCodeEnd + ",5 x\r\n"},
        WireRow{"PrivmsgEachLineOfTextGuarded",
                [] { return Wire(BuildChannelTextLines("#c", "a1\n2b")); },
                "PRIVMSG #c :" + kPrefix + "a1\r\nPRIVMSG #c :" + kPrefix + kCodeEnd + "2b\r\n"},
        WireRow{"PrivmsgUtf8Text",
                [] {
                    return Wire(BuildChannelTextLines("#c", "\xE4\xBD\xA0\xE5\xA5\xBD",
                                                      TextEncoding::Utf8));
                },
                "PRIVMSG #c :" + kPrefix + "\xE4\xBD\xA0\xE5\xA5\xBD\r\n"},
        WireRow{"PrivmsgTargetWithLineBreak",
                [] { return Wire(BuildChannelTextLines("#c\r\nQUIT", "x")); }, std::nullopt},
        WireRow{"PrivmsgTargetLeavesNoRoom",
                [] { return Wire(BuildChannelTextLines(std::string(496, 't'), "x")); },
                std::nullopt}),
    RowName{});

TEST(AppendCRLF, EndsTheLine) {
    std::string line = "NICK :me";
    AppendCRLF(line);
    EXPECT_EQ(line, "NICK :me\r\n");
}

// The long-text split: every line within the IRC limit, no character cut in two, and all text
// up to the message buffer sent in order.
struct SplitRow {
    std::string name;
    std::string text;
    std::size_t expectedTextBytes; // text bytes on the wire, over all lines
    TextEncoding encoding = TextEncoding::Gbk;
};
PRINT_ROW_AS_NAME(SplitRow)

std::string Gbk(std::size_t characters) {
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) {
        text += i % 2 ? "\xC4\xE3" : "\xBA\xC3";
    }
    return text;
}

// Cycles through characters of 3, 4 and 2 bytes, 9 bytes for each three, so cuts meet sequences of
// different lengths. Utf8(300) is 900 bytes and Utf8(400) is 133 * 9 + 3 = 1200.
std::string Utf8(std::size_t characters) {
    std::string text;
    for (std::size_t i = 0; i < characters; ++i) {
        text += i % 3 == 0 ? "\xE4\xBD\xA0" : i % 3 == 1 ? "\xF0\x9F\x98\x80" : "\xC3\xA9";
    }
    return text;
}

// Positions in text that lie between two characters (GBK pairs, or whole UTF-8 sequences).
std::vector<bool> Boundaries(const std::string& text, TextEncoding encoding) {
    // One entry more than there are bytes, because the end of the text is a position too.
    std::vector<bool> between(text.size() + 1, false);
    std::size_t pos = 0;
    between[0] = true;
    while (pos < text.size()) {
        if (encoding == TextEncoding::Gbk) {
            // A lead byte that is the last byte of the text has no partner and counts as a
            // character of its own.
            pos += IsGbkLeadByte(static_cast<unsigned char>(text[pos])) && pos + 1 < text.size()
                       ? 2
                       : 1;
        } else {
            const unsigned char lead = static_cast<unsigned char>(text[pos]);
            // The lead byte alone gives the length: 0xE4 steps 3 and 0xF0 steps 4, while a stray
            // continuation byte such as 0xA0 steps 1.
            pos += lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        }
        between[pos] = true;
    }
    return between;
}

class ChannelTextSplit : public testing::TestWithParam<SplitRow> {};

// Takes the lines apart again and rebuilds the text from them. Each piece must continue exactly
// where the previous one stopped, so lost, repeated or reordered bytes show up as well as bad
// cuts.
TEST_P(ChannelTextSplit, LinesFitAndCutBetweenCharacters) {
    const std::string head = "PRIVMSG #c :" + kPrefix;
    const std::string& text = GetParam().text;
    std::vector<std::string> lines = BuildChannelTextLines("#c", text, GetParam().encoding);
    ASSERT_FALSE(lines.empty());
    if (text.size() >= 2 && text.substr(text.size() - 2) == "\r\n") {
        EXPECT_EQ(lines.back(), "\r\n"); // the text's own line end: an empty line follows
        lines.pop_back();
    }

    std::string flat; // the text without its line breaks
    for (char c : text) {
        if (c != '\r' && c != '\n') {
            flat += c;
        }
    }
    // Computed on the text without breaks, because sent, which indexes it below, counts no line
    // breaks either.
    const std::vector<bool> between = Boundaries(flat, GetParam().encoding);
    std::string sent;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), kMaxWireLine);
        // Has to stop the test on failure: the length computed for piece would wrap around on a
        // shorter line.
        ASSERT_GE(line.size(), head.size() + 2);
        EXPECT_EQ(line.substr(0, head.size()), head);
        EXPECT_EQ(line.substr(line.size() - 2), "\r\n");
        std::string piece = line.substr(head.size(), line.size() - head.size() - 2);
        // The next unsent byte is the first one of this line, so it decides whether the guard is
        // due. The guard is removed before counting because it takes room in the line but is not
        // text: 1200 sevens still count as 1200 although each line carries two extra bytes.
        if (sent.size() < flat.size() && NeedsColourCodeEnd(flat[sent.size()])) {
            ASSERT_EQ(piece.substr(0, 2), kCodeEnd) << "digit run into the colour code";
            piece.erase(0, 2);
        }
        EXPECT_EQ(piece.find_first_of("\r\n"), std::string::npos);
        sent += piece;
        // Keeps the index into between within range on the next line.
        ASSERT_LE(sent.size(), flat.size());
        EXPECT_TRUE(between[sent.size()]) << "line ends inside a character at " << sent.size();
    }
    // Texts beyond the message buffer are cut at 2500 bytes, or earlier if a character would be
    // split: "a" plus GBK pairs stops at 2499, and "ab" plus the UTF-8 cycle at 2498, where the
    // next character needs 4 bytes. Line breaks do not use up the buffer: the mixed row sends 400
    // + 700 + 1400 = 2500 text bytes.
    EXPECT_EQ(sent.size(), GetParam().expectedTextBytes);
    EXPECT_LE(sent.size(), kMessageBuffer);
    EXPECT_EQ(sent, flat.substr(0, sent.size()));
}

// With target "#c" a line has room for 495 text bytes.
INSTANTIATE_TEST_SUITE_P(
    LongTexts, ChannelTextSplit,
    testing::Values(SplitRow{"AsciiOneLine", std::string(495, 'a'), 495},
                    SplitRow{"AsciiOverOneLine", std::string(600, 'a'), 600},
                    SplitRow{"AsciiOverMessageBuffer", std::string(3000, 'a'), 2500},
                    SplitRow{"GbkOverOneLine", Gbk(300), 600},
                    SplitRow{"GbkOverMessageBuffer", Gbk(1500), 2500},
                    SplitRow{"GbkAtOddOffsetOverBuffer", "a" + Gbk(1500), 2499},
                    SplitRow{"MixedWithLineBreaks",
                             Gbk(200) + "\r\n" + std::string(700, 'b') + "\n" + Gbk(900), 2500},
                    SplitRow{"AnswerEndingInCRLF", Gbk(400) + "\r\n", 800},
                    SplitRow{"DigitsAcrossTheCut", std::string(1200, '7'), 1200},
                    SplitRow{"Utf8OverOneLine", Utf8(300), 900, TextEncoding::Utf8},
                    SplitRow{"Utf8OverMessageBuffer", "ab" + Utf8(1000), 2498, TextEncoding::Utf8},
                    SplitRow{"Utf8AtOddOffset", "a" + Utf8(400), 1201, TextEncoding::Utf8},
                    SplitRow{"Utf8InvalidBytesStandAlone", "\xE4\xBD" + std::string(600, '\xA0'),
                             602, TextEncoding::Utf8}),
    RowName{});

// If the first line takes its full 495 bytes, a second full line would end at 990, right after a
// blank. The cut has to move back by one so that the blank opens the next line; it must not be
// dropped, as the joined text is compared with the original.
TEST(ChannelTextSplitLines, NoPieceEndsInABlank) {
    // Words of 9 letters and a blank: cuts would often fall right after a blank.
    std::string text;
    while (text.size() < 2000)
        text += "abcdefghi ";
    // Gives the text itself a last byte that is no blank, so the check also holds for the final
    // piece. The total of 2003 bytes stays below the message buffer.
    text += "end";
    std::string joined;
    for (const std::string& line : BuildChannelTextLines("#c", text)) {
        const std::string piece =
            line.substr(15, line.size() - 17); // after "PRIVMSG #c :\x03" "12"
        ASSERT_FALSE(piece.empty());
        EXPECT_NE(piece.back(), ' ') << line;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

TEST(ChannelTextSplitLines, BlankAsTrailByteIsNoBlank) {
    // A lead byte followed by a blank is one double-byte unit: moving the cut off trailing
    // blanks must never take that blank and split the unit.
    std::string text;
    // Every second byte is a blank, so a full line of whole units ends in one. An odd piece length
    // below would mean that a unit was split.
    for (int i = 0; i < 600; ++i)
        text += "\xB0 ";
    std::string joined;
    for (const std::string& line : BuildChannelTextLines("#c", text)) {
        const std::string piece = line.substr(15, line.size() - 17);
        EXPECT_EQ(piece.size() % 2, 0u) << line;
        joined += piece;
    }
    EXPECT_EQ(joined, text);
}

TEST(ChannelTextSplitLines, AsciiFillsEachLineToTheLimit) {
    const std::vector<std::string> lines = BuildChannelTextLines("#c", std::string(1000, 'a'));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].size(), kMaxChannelTextLine);
    EXPECT_EQ(lines[1].size(), kMaxChannelTextLine);
    // The bytes left for text after the head, the colour code and the line end. With 495 of them,
    // 1000 letters fill two lines and leave 10 for the third.
    const std::size_t room = kMaxChannelTextLine - std::string("PRIVMSG #c :\x03"
                                                               "12\r\n")
                                                       .size();
    EXPECT_EQ(lines[2], "PRIVMSG #c :" + kPrefix + std::string(1000 - 2 * room, 'a') + "\r\n");
}

TEST(ChannelTextSplitLines, AnswerEndingInCRLFKeepsItsEmptyLineAfterTheSplit) {
    const std::vector<std::string> lines =
        BuildChannelTextLines("#c", std::string(600, 'a') + "\r\n");
    // 495 letters, the other 105, and then the empty line.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines.back(), "\r\n");
}

} // namespace
