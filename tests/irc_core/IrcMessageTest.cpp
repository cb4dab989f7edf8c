// SplitIrcMessage: one received line split once into prefix, command and parameters.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcMessage.h"
#include "RowName.h"

using namespace irc;

namespace {

// Feeds raw IRC lines to SplitIrcMessage and compares the parts it returns with the expected ones.
// The table takes lines without tags: each row holds a line and its parts, and Parts checks them
// field by field. The separate tests take lines with a leading tag block, read through Tag and
// SplitTags, and check that the parts point into the caller's string, which must therefore outlive
// the message.
struct SplitRow {
    std::string name;
    std::string line;
    std::string prefix;
    std::string command;
    std::vector<std::string> params;
    bool hasTrailing = false;
    std::string lineEnd = "\r\n";
};
PRINT_ROW_AS_NAME(SplitRow)

class SplitTable : public testing::TestWithParam<SplitRow> {};

TEST_P(SplitTable, Parts) {
    const SplitRow& row = GetParam();
    const IrcMessage message = SplitIrcMessage(row.line);
    EXPECT_EQ(message.line, row.line);
    EXPECT_EQ(message.prefix, row.prefix);
    EXPECT_EQ(message.command, row.command);
    EXPECT_EQ(std::vector<std::string>(message.params.begin(), message.params.end()), row.params);
    EXPECT_EQ(message.hasTrailing, row.hasTrailing);
    EXPECT_EQ(message.lineEnd, row.lineEnd);
}

// A run of spaces separates only once and spaces at the end add no parameter, so RunsOfSpaces
// gives just "#c". A lone ":" does count: EmptyTrailing gives "#a" and an empty second parameter.
// PrefixOnly and EmptyLine leave the command empty.
INSTANTIATE_TEST_SUITE_P(
    Lines, SplitTable,
    testing::Values(
        SplitRow{"Privmsg",
                 ":bob!u@h PRIVMSG #a :hi there\r\n",
                 "bob!u@h",
                 "PRIVMSG",
                 {"#a", "hi there"},
                 true},
        SplitRow{"TrailingKeepsColonsAndBangs",
                 ":bob!u@h PRIVMSG #a :wow! :) ok\r\n",
                 "bob!u@h",
                 "PRIVMSG",
                 {"#a", "wow! :) ok"},
                 true},
        SplitRow{"NoPrefix", "PING :abc\r\n", "", "PING", {"abc"}, true},
        SplitRow{"MiddleParameters",
                 ":srv 353 me = #c :a b\r\n",
                 "srv",
                 "353",
                 {"me", "=", "#c", "a b"},
                 true},
        SplitRow{"RunsOfSpaces", ":srv  JOIN   #c  \r\n", "srv", "JOIN", {"#c"}, false},
        SplitRow{
            "EmptyTrailing", ":bob!u@h PRIVMSG #a :\r\n", "bob!u@h", "PRIVMSG", {"#a", ""}, true},
        SplitRow{"LfOnly", ":srv 001 me :Welcome\n", "srv", "001", {"me", "Welcome"}, true, "\n"},
        SplitRow{"NoLineEnd", "JOIN #c", "", "JOIN", {"#c"}, false, ""},
        SplitRow{"PrefixOnly", ":only.a.prefix\r\n", "only.a.prefix", "", {}, false},
        SplitRow{"EmptyLine", "\r\n", "", "", {}, false},
        SplitRow{"GbkTextUntouched",
                 ":bob!u@h PRIVMSG #a :\xC4\xE3\xBA\xC3\r\n",
                 "bob!u@h",
                 "PRIVMSG",
                 {"#a", "\xC4\xE3\xBA\xC3"},
                 true}),
    RowName{});

TEST(SplitIrcMessage, TagsStandBeforeTheMessageAsBefore) {
    // Two spaces follow the tag block, yet untagged has to begin at the ":" of the prefix. The \s
    // in a tag value stands for a space, so a\sb is read back as "a b".
    const std::string line = "@time=2026-12-25T19:30:00.125Z;+example.com/reply=a\\sb;msgid=x  "
                             ":bob!u@h PRIVMSG #a :ornex, hi\r\n";
    const IrcMessage message = SplitIrcMessage(line);
    EXPECT_EQ(message.untagged, ":bob!u@h PRIVMSG #a :ornex, hi\r\n");
    EXPECT_EQ(message.prefix, "bob!u@h");
    EXPECT_EQ(message.command, "PRIVMSG");
    EXPECT_EQ(std::vector<std::string>(message.params.begin(), message.params.end()),
              (std::vector<std::string>{"#a", "ornex, hi"}));
    EXPECT_EQ(message.Tag("time"), "2026-12-25T19:30:00.125Z");
    // The client-only "+" and a vendor's prefix belong to the key.
    EXPECT_EQ(message.Tag("+example.com/reply"), "a b");
    // A key matches only as a whole: without its "+", or without the vendor part as well, nothing
    // is found.
    EXPECT_EQ(message.Tag("example.com/reply"), std::nullopt);
    EXPECT_EQ(message.Tag("reply"), std::nullopt);
    EXPECT_EQ(message.Tag("account"), std::nullopt);
}

TEST(SplitIrcMessage, OddTagBlocks) {
    // Nothing but tags: no command.
    const IrcMessage alone = SplitIrcMessage("@a=b\r\n");
    EXPECT_EQ(alone.tags, "a=b");
    EXPECT_EQ(alone.command, "");
    EXPECT_EQ(alone.untagged, "\r\n");
    // Empty tags between ";" are no tags; an "=" inside a value belongs to it.
    const IrcMessage odd = SplitIrcMessage("@;a==b;;c; PING :x\r\n");
    // The first "=" ends the key, so a==b is key a with the value "=b".
    EXPECT_EQ(odd.Tag("a"), "=b");
    // A key without "=" is present with an empty value, unlike a missing key, which gives nullopt.
    EXPECT_EQ(odd.Tag("c"), "");
    EXPECT_EQ(odd.Tag(""), std::nullopt);
    // The block ;a==b;;c; falls into five pieces, three of them empty, which leaves a and c.
    EXPECT_EQ(SplitTags(odd.tags).size(), 2u);
    EXPECT_EQ(odd.command, "PING");
    // Without "@" a line has no tags, and its untagged part is all of it.
    const IrcMessage plain = SplitIrcMessage(":srv 001 me :hi @a=b\r\n");
    EXPECT_EQ(plain.tags, "");
    // The "@" here stands inside the last parameter; only one at the very start of the line opens
    // a tag block.
    EXPECT_EQ(plain.untagged, plain.line);
}

TEST(SplitIrcMessage, PartsAreViewsIntoTheLine) {
    const std::string line = ":bob!u@h PRIVMSG #a :hi\r\n";
    const IrcMessage message = SplitIrcMessage(line);
    // Comparing addresses instead of text is what catches a copy: the prefix must start at index
    // 1, just after the ":".
    EXPECT_EQ(message.prefix.data(), line.data() + 1);
    EXPECT_EQ(message.params.back().data(), line.data() + line.find(":hi") + 1);
}

} // namespace
