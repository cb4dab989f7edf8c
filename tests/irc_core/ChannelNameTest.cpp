// SameChannel: channel names compared as IRC servers compare them.
#include <string>

#include <gtest/gtest.h>

#include "ChannelName.h"
#include "RowName.h"

using namespace irc;

namespace {

// Two names and whether they mean the same channel. The names may come as a window keeps them,
// with spaces in front and a key behind.
struct ChannelRow {
    std::string name;
    std::string a;
    std::string b;
    bool same;
};
PRINT_ROW_AS_NAME(ChannelRow)

class SameChannelTable : public testing::TestWithParam<ChannelRow> {};

TEST_P(SameChannelTable, Compare) {
    EXPECT_EQ(SameChannel(GetParam().a, GetParam().b), GetParam().same);
    // Swapped, so that trimming or folding only one of the two arguments is noticed.
    EXPECT_EQ(SameChannel(GetParam().b, GetParam().a), GetParam().same);
    // The server's default case rules are these.
    EXPECT_EQ(SameChannel(GetParam().a, GetParam().b, CaseMapping::Rfc1459), GetParam().same);
}

// Leading spaces are skipped and the name ends at the next space: " #c key" compares as "#c". 0xE4
// and 0xC4 differ by 0x20 just as "d" and "D" do, yet must stay different, because they are halves
// of GBK characters and not letters.
INSTANTIATE_TEST_SUITE_P(
    Names, SameChannelTable,
    testing::Values(
        ChannelRow{"Equal", "#c", "#c", true}, ChannelRow{"WindowLeadingSpace", " #c", "#c", true},
        ChannelRow{"SeveralLeadingSpaces", "   #c", "#c", true},
        ChannelRow{"AsciiCase", "#Chan", "#cHAN", true},
        ChannelRow{"Brackets", "#a[b]", "#A{B}", true},
        ChannelRow{"Backslash", "#a\\", "#a|", true}, ChannelRow{"CaretTilde", "#a^", "#a~", true},
        ChannelRow{"KeyAfterName", " #c key", "#c", true},
        ChannelRow{"TrailingSpace", " #c ", "#c", true}, ChannelRow{"Different", "#a", "#b", false},
        ChannelRow{"Prefix", "#ab", "#a", false}, ChannelRow{"OtherPrefixChar", "&c", "#c", false},
        ChannelRow{"GbkBytesEqual", "#\xC4\xE3", "#\xC4\xE3", true},
        ChannelRow{"GbkBytesNotCaseFolded", "#\xE4", "#\xC4", false},
        ChannelRow{"EmptyMatchesNothing", "", "", false}, ChannelRow{"SpacesOnly", "  ", "", false},
        ChannelRow{"EmptyAgainstName", " ", "#c", false}),
    RowName{});

// Ascii folds letters only, StrictRfc1459 adds the brackets, and the "^" and "~" pair is equal
// only under Rfc1459.
TEST(SameChannel, UnderTheServersCaseRules) {
    EXPECT_TRUE(SameChannel(" #Chan key", "#cHAN", CaseMapping::Ascii));
    EXPECT_FALSE(SameChannel("#a[b]", "#A{B}", CaseMapping::Ascii));
    EXPECT_TRUE(SameChannel("#a[b]", "#A{B}", CaseMapping::StrictRfc1459));
    EXPECT_FALSE(SameChannel("#a^", "#a~", CaseMapping::StrictRfc1459));
    // Nothing is left of either name after trimming, and two empty names are not the same channel.
    EXPECT_FALSE(SameChannel(" ", " ", CaseMapping::Ascii));
}

TEST(IsChannelName, ChannelPrefixesAndNicknames) {
    EXPECT_TRUE(IsChannelName("#c"));
    EXPECT_TRUE(IsChannelName("&local"));
    EXPECT_FALSE(IsChannelName("me"));
    // An empty name has no first character to look at and has to be answered with false.
    EXPECT_FALSE(IsChannelName(""));
}

} // namespace
