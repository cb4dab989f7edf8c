// The shared text helpers: the two case foldings and trimming, each a table of the cases the
// IRC, HTTP and page code rely on.
#include "core/Text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using namespace ornex::text;

struct CaseRow {
    const char* name;
    std::string a;
    std::string b;
    bool ascii;   // equal under ASCII folding
    bool rfc1459; // equal under IRC folding
};

// GoogleTest finds this overload by the row's type and prints the name in a failure instead of the
// struct's raw bytes.
void PrintTo(const CaseRow& row, std::ostream* os) {
    *os << row.name;
}

class CaseTable : public testing::TestWithParam<CaseRow> {};

// Each pair is compared in both orders, so a folding applied to one argument only would fail.
TEST_P(CaseTable, BothWays) {
    const CaseRow& row = GetParam();
    EXPECT_EQ(EqualsAsciiNoCase(row.a, row.b), row.ascii);
    EXPECT_EQ(EqualsAsciiNoCase(row.b, row.a), row.ascii);
    EXPECT_EQ(EqualsRfc1459NoCase(row.a, row.b), row.rfc1459);
    EXPECT_EQ(EqualsRfc1459NoCase(row.b, row.a), row.rfc1459);
}

// The bracket, backslash and caret rows hold characters 0x20 apart, as letters of two cases are: [
// is 0x5B and { is 0x7B. The distance alone must not decide: @ (0x40) and the backtick (0x60), or
// the bytes C4 and E4, are as far apart and stay different under both foldings.
INSTANTIATE_TEST_SUITE_P(
    Rows, CaseTable,
    testing::Values(CaseRow{"Same", "PING", "PING", true, true},
                    CaseRow{"Letters", "Content-Length", "content-LENGTH", true, true},
                    CaseRow{"Brackets", "a[b]", "A{B}", false, true},
                    CaseRow{"BackslashBar", "a\\", "a|", false, true},
                    CaseRow{"CaretTilde", "a^", "a~", false, true},
                    // Bytes past ASCII are never folded: GBK text stays as it is.
                    CaseRow{"GbkNotFolded", "\xE4", "\xC4", false, false},
                    CaseRow{"AtAndBacktickDiffer", "@", "`", false, false},
                    CaseRow{"LengthsDiffer", "PING", "PINGS", false, false},
                    CaseRow{"Empty", "", "", true, true}),
    [](const testing::TestParamInfo<CaseRow>& info) { return info.param.name; });

// A text shorter than the prefix never matches, and an empty prefix matches.
TEST(StartsWithAsciiNoCase, PrefixesOnly) {
    EXPECT_TRUE(StartsWithAsciiNoCase("<!DOCTYPE html>", "<!doctype"));
    EXPECT_TRUE(StartsWithAsciiNoCase("ping :x", "PING"));
    EXPECT_FALSE(StartsWithAsciiNoCase("PIN", "PING"));
    EXPECT_TRUE(StartsWithAsciiNoCase("anything", ""));
}

struct TrimRow {
    const char* name;
    std::string text;
    bool blanksOnly; // trim space and tab, else all white space
    std::string trimmed;
};

void PrintTo(const TrimRow& row, std::ostream* os) {
    *os << row.name;
}

class TrimTable : public testing::TestWithParam<TrimRow> {};

TEST_P(TrimTable, Ends) {
    const TrimRow& row = GetParam();
    // Without a second argument Trim takes off line ends, vertical tabs and form feeds too; with
    // kBlanks a closing CR stays.
    EXPECT_EQ(row.blanksOnly ? Trim(row.text, kBlanks) : Trim(row.text), row.trimmed);
}

// The NUL row gives its length, 3, because a string built from the bare literal would stop at the
// NUL and hold one space; trimming must leave the NUL itself.
INSTANTIATE_TEST_SUITE_P(
    Rows, TrimTable,
    testing::Values(
        TrimRow{"Nothing", "a b", false, "a b"}, TrimRow{"BothEnds", " \t a b \r\n", false, "a b"},
        TrimRow{"VerticalTabAndFormFeed", "\v\fjoin\f", false, "join"},
        TrimRow{"BlanksKeepLineEnds", " chunked\r", true, "chunked\r"},
        TrimRow{"OnlyWhiteSpace", " \t\r\n", false, ""}, TrimRow{"Empty", "", false, ""},
        TrimRow{"NulIsNoWhiteSpace", std::string(" \0 ", 3), false, std::string("\0", 1)}),
    [](const testing::TestParamInfo<TrimRow>& info) { return info.param.name; });

} // namespace
