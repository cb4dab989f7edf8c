// The names reply: which lines it is, and the member list gathered from it.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IrcLineParser.h"
#include "NamesReply.h"
#include "RowName.h"

using namespace irc;

namespace {

using Names = std::vector<std::string>;

struct IsNamesRow {
    std::string name;
    std::string line;
    bool isReply;
};
PRINT_ROW_AS_NAME(IsNamesRow)

class IsNamesReplyTable : public testing::TestWithParam<IsNamesRow> {};

// Runs both overloads on one input, the raw line and the fields parsed from it, so a change to one
// that is not made to the other fails here. Both 353, which carries names, and 366, which ends the
// list, count as part of the reply.
TEST_P(IsNamesReplyTable, RawLineAndFieldsAgree) {
    EXPECT_EQ(IsNamesReply(GetParam().line), GetParam().isReply);
    IrcFields fields;
    ParseIRCLine(GetParam().line, fields);
    EXPECT_EQ(IsNamesReply(fields), GetParam().isReply);
}

// The command word decides, and it has to match whole: 3530 begins with 353 yet is refused, and
// "366" or "NAMES" inside a PRIVMSG text does not count. The empty line must give false through
// both overloads.
INSTANTIATE_TEST_SUITE_P(
    Lines, IsNamesReplyTable,
    testing::Values(IsNamesRow{"NamesLine", ":srv 353 me = #c :me @X\r\n", true},
                    IsNamesRow{"EndOfNames", ":srv 366 me #c :End of NAMES list\r\n", true},
                    IsNamesRow{"MessageHoldingNames", ":bob!u@h PRIVMSG #c :list the NAMES\r\n",
                               false},
                    IsNamesRow{"MessageHolding366", ":bob!u@h PRIVMSG #c :366\r\n", false},
                    IsNamesRow{"OtherNumeric", ":srv 332 me #c :topic\r\n", false},
                    IsNamesRow{"LongerNumeric", ":srv 3530 me #c :x\r\n", false},
                    IsNamesRow{"Empty", "", false}),
    RowName{});

struct GatherRow {
    std::string name;
    std::string channel; // as the window keeps it
    std::vector<std::string> lines;
    std::vector<Names> replies; // one per completed reply, in order
};
PRINT_ROW_AS_NAME(GatherRow)

class NamesGathererTable : public testing::TestWithParam<GatherRow> {};

// Feeds one gatherer the whole conversation in order. Feed returns a list just on the line that
// completes a reply, so a row with no matching 366 expects no replies, and one with two expects
// two separate lists.
TEST_P(NamesGathererTable, Replies) {
    NamesGatherer gatherer(GetParam().channel);
    std::vector<Names> replies;
    for (const std::string& line : GetParam().lines) {
        if (std::optional<Names> names = gatherer.Feed(line)) {
            replies.push_back(std::move(*names));
        }
    }
    EXPECT_EQ(replies, GetParam().replies);
}

// Names the channel as "#c", while the rows give the gatherer " #c" with a leading blank; the two
// have to match for a reply to complete.
const std::string kEnd = ":srv 366 me #c :End of NAMES list.\r\n";

// "@X" belongs in each finished list. If a 353 line already gave it, it keeps its first place and
// a repeat is dropped, so ":@X a @X" yields {"@X", "a"}; otherwise it is appended at the end, even
// when no names came at all. Channels compare in IRC case, where [ ] and { } are the same letters,
// so " #Chan[1]" matches "#CHAN{1}".
INSTANTIATE_TEST_SUITE_P(
    Replies, NamesGathererTable,
    testing::Values(
        GatherRow{
            "OneLine", " #c", {":srv 353 me = #c :me +bob\r\n", kEnd}, {{"me", "+bob", "@X"}}},
        GatherRow{"AtXInMiddleKeepsLaterNames",
                  " #c",
                  {":srv 353 me = #c :me @X bob\r\n", kEnd},
                  {{"me", "@X", "bob"}}},
        GatherRow{
            "AtXTwiceListedOnce", " #c", {":srv 353 me = #c :@X a @X\r\n", kEnd}, {{"@X", "a"}}},
        GatherRow{"SplitOverSeveralLines",
                  " #c",
                  {":srv 353 me = #c :a b\r\n", ":srv 353 me = #c :@c +d\r\n", kEnd},
                  {{"a", "b", "@c", "+d", "@X"}}},
        GatherRow{"NoNames", " #c", {kEnd}, {{"@X"}}},
        GatherRow{"EmptyNamesLine", " #c", {":srv 353 me = #c :\r\n", kEnd}, {{"@X"}}},
        GatherRow{"ExtraSpacesBetweenNames",
                  " #c",
                  {":srv 353 me = #c : a  b \r\n", kEnd},
                  {{"a", "b", "@X"}}},
        GatherRow{
            "WithoutChannelType", " #c", {":srv 353 me #c :a b\r\n", kEnd}, {{"a", "b", "@X"}}},
        GatherRow{"SecretChannelType", " #c", {":srv 353 me @ #c :a\r\n", kEnd}, {{"a", "@X"}}},
        GatherRow{"OtherChannelIgnored",
                  " #c",
                  {":srv 353 me = #d :z\r\n", ":srv 353 me = #c :a\r\n",
                   ":srv 366 me #d :End of NAMES list.\r\n", kEnd},
                  {{"a", "@X"}}},
        GatherRow{"ChannelInIrcCase",
                  " #Chan[1]",
                  {":srv 353 me = #chan{1} :a\r\n", ":srv 366 me #CHAN{1} :End\r\n"},
                  {{"a", "@X"}}},
        GatherRow{"TwoRepliesEachWhole",
                  " #c",
                  {":srv 353 me = #c :a\r\n", kEnd, ":srv 353 me = #c :b\r\n", kEnd},
                  {{"a", "@X"}, {"b", "@X"}}},
        GatherRow{"OtherLinesBetweenIgnored",
                  " #c",
                  {":srv 353 me = #c :a\r\n", ":bob!u@h PRIVMSG #c :list the NAMES\r\n",
                   "PING :x\r\n", ":srv 353 me = #c :b\r\n", kEnd},
                  {{"a", "b", "@X"}}},
        GatherRow{"MalformedLinesIgnored",
                  " #c",
                  {":srv 353 me\r\n", ":srv 353\r\n", ":srv 366 me\r\n", "353 #c :x\r\n"},
                  {}},
        GatherRow{"NoEndNoReply", " #c", {":srv 353 me = #c :a\r\n"}, {}},
        GatherRow{"GbkNamesUnchanged",
                  " #c",
                  {":srv 353 me = #c :\xC4\xE3\r\n", kEnd},
                  {{"\xC4\xE3", "@X"}}}),
    RowName{});

// Both gatherers see each line, as two open windows would. The 366 for #b arrives while #a is
// still collecting and must neither finish nor clear a's list, which ends up as a1 and a2 from two
// separate lines.
TEST(NamesGatherer, InterleavedChannelsEachGetTheirOwnNames) {
    NamesGatherer a(" #a");
    NamesGatherer b(" #b");
    const std::vector<std::string> lines = {":srv 353 me = #a :a1\r\n", ":srv 353 me = #b :b1\r\n",
                                            ":srv 353 me = #a :a2\r\n", ":srv 366 me #b :End\r\n",
                                            ":srv 366 me #a :End\r\n"};
    std::vector<Names> fromA, fromB;
    for (const std::string& line : lines) {
        if (auto names = a.Feed(line)) {
            fromA.push_back(*names);
        }
        if (auto names = b.Feed(line)) {
            fromB.push_back(*names);
        }
    }
    EXPECT_EQ(fromA, (std::vector<Names>{{"a1", "a2", "@X"}}));
    EXPECT_EQ(fromB, (std::vector<Names>{{"b1", "@X"}}));
}

TEST(NamesGatherer, HugeReplyIsBounded) {
    NamesGatherer gatherer("#c");
    std::string names;
    for (int i = 0; i < 1000; ++i) {
        names += " n" + std::to_string(i);
    }
    // Rounding down loses less than one line of 1000 names, so the five extra lines always push
    // the total past the bound: a bound of 2500 would give 7 lines and 7000 names.
    for (std::size_t i = 0; i < NamesGatherer::kMaxNames / 1000 + 5; ++i) {
        gatherer.Feed(":srv 353 me = #c :" + names + "\r\n");
    }
    const std::optional<Names> reply = gatherer.Feed(kEnd);
    ASSERT_TRUE(reply);
    // The extra one is "@X", added after the bound is applied, so a full list still ends with it.
    EXPECT_EQ(reply->size(), NamesGatherer::kMaxNames + 1);
    EXPECT_EQ(reply->back(), "@X");
}

} // namespace
