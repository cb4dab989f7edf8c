// The server's 005 tokens, and names compared under its case rules.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CaseMapping.h"
#include "IrcMessage.h"
#include "RowName.h"
#include "ServerSupport.h"

using namespace irc;

namespace {

// Checks names compared under three case mappings, the settings that a server's tokens leave
// behind, and the reading of those tokens out of a whole 005 line. The comparing and the settings
// are tables with one parameterized test each. A settings row starts from a fresh ServerSupport,
// applies its tokens in order and passes the object to the row's own check, so a later token acts
// on what the earlier ones left. The last test goes through SplitIrcMessage and Apply instead of
// handing over tokens one by one.
struct CaseRow {
    std::string name;
    std::string a;
    std::string b;
    bool ascii;
    bool rfc1459;
    bool strict;
};
PRINT_ROW_AS_NAME(CaseRow)

class SameNameTable : public testing::TestWithParam<CaseRow> {};

TEST_P(SameNameTable, UnderEachMapping) {
    const CaseRow& row = GetParam();
    EXPECT_EQ(SameName(row.a, row.b, CaseMapping::Ascii), row.ascii);
    EXPECT_EQ(SameName(row.a, row.b, CaseMapping::Rfc1459), row.rfc1459);
    EXPECT_EQ(SameName(row.a, row.b, CaseMapping::StrictRfc1459), row.strict);
    // Folding agrees with comparing, and the order sees them as one name or two.
    for (CaseMapping mapping :
         {CaseMapping::Ascii, CaseMapping::Rfc1459, CaseMapping::StrictRfc1459}) {
        // Taken from SameName and not from the row's flags: the flags are already checked above,
        // and this loop asks whether the three functions agree with one another.
        const bool same = SameName(row.a, row.b, mapping);
        EXPECT_EQ(FoldCase(row.a, mapping) == FoldCase(row.b, mapping), same);
        if (!same) {
            // Two different names must be ordered in exactly one direction. Both false would make
            // a sorted container treat them as one name, and both true would break the strict weak
            // ordering that std::sort requires. Names that count as the same are left out, because
            // NameLess may still order them by their bytes, as the sorting test below expects.
            EXPECT_NE(NameLess(row.a, row.b, mapping), NameLess(row.b, row.a, mapping));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameNameTable,
    testing::Values(CaseRow{"Letters", "ORNEX", "ornex", true, true, true},
                    CaseRow{"Brackets", "[a]", "{A}", false, true, true},
                    CaseRow{"Backslash", "a\\b", "A|B", false, true, true},
                    CaseRow{"CaretTilde", "a^", "A~", false, true, false},
                    CaseRow{"DifferentLength", "ab", "abc", false, false, false},
                    CaseRow{"GbkBytesUnchanged", "\xC4\xE3", "\xC4\xE3", true, true, true},
                    CaseRow{"GbkBytesNotFolded", "\xC4\xC3", "\xC4\xE3", false, false, false},
                    CaseRow{"ChannelNames", "#ORNEX", "#ornex", true, true, true}),
    RowName{});

TEST(NameLess, SortsCaseInsensitivelyWithHighBytesLast) {
    // "Alice" and "alice" are one name under the mapping, yet their order is fixed by bytes, so
    // the result does not depend on std::sort, which is not stable. The GBK name guards against
    // comparing plain char: where char is signed, 0xC4 is negative and would sort first.
    std::vector<std::string> names = {"bob", "Alice", "\xC4\xE3", "alice", "[x]", "Carol"};
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return NameLess(a, b, CaseMapping::Rfc1459);
    });
    // "[" folds to "{", which sorts after the letters; "Alice" before "alice" (byte order).
    EXPECT_EQ(names,
              (std::vector<std::string>{"Alice", "alice", "bob", "Carol", "[x]", "\xC4\xE3"}));
}

// What a sequence of tokens leaves the settings at.
struct SupportRow {
    std::string name;
    std::vector<std::string> tokens;
    // A function and not an expected value, because each row looks at different settings.
    std::function<void(const ServerSupport&)> check;
};
PRINT_ROW_AS_NAME(SupportRow)

class ServerSupportTokens : public testing::TestWithParam<SupportRow> {};

TEST_P(ServerSupportTokens, Settings) {
    ServerSupport support;
    for (const std::string& token : GetParam().tokens) {
        support.ApplyToken(token);
    }
    GetParam().check(support);
}

// A value that cannot be read leaves the setting as it was: after NICKLEN=9, the values "x", ""
// and 99999999999, which is past 32 bits, still give 9. A token with a leading "-" puts the
// default back, so "PREFIX=(o)@" followed by "-PREFIX" gives "ov" again.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ServerSupportTokens,
    testing::Values(SupportRow{"Defaults",
                               {},
                               [](const ServerSupport& s) {
                                   EXPECT_EQ(s.PrefixModes(), "ov");
                                   EXPECT_EQ(s.PrefixSymbols(), "@+");
                                   EXPECT_EQ(s.Mapping(), CaseMapping::Rfc1459);
                                   // 0 stands for no length announced, so a caller must not take
                                   // it as a limit of zero characters.
                                   EXPECT_EQ(s.NickLength(), 0u);
                                   EXPECT_TRUE(s.IsChannel("#a"));
                                   EXPECT_TRUE(s.IsChannel("&a"));
                                   EXPECT_FALSE(s.IsChannel("bob"));
                                   // An empty name has no first character to look up, and must
                                   // simply not be a channel.
                                   EXPECT_FALSE(s.IsChannel(""));
                               }},
                    SupportRow{"PrefixWithHalfOps",
                               {"PREFIX=(qaohv)~&@%+"},
                               [](const ServerSupport& s) {
                                   EXPECT_EQ(s.PrefixModes(), "qaohv");
                                   // A rank is the position in the PREFIX list, counted from 0:
                                   // "@" is third in "~&@%+" and so has rank 2, and "v" is last in
                                   // "qaohv" with rank 4. A smaller number means an earlier
                                   // prefix.
                                   EXPECT_EQ(s.SymbolRank('@'), 2u);
                                   EXPECT_EQ(s.ModeRank('v'), 4u);
                                   // npos marks a symbol that is not in the list. It is larger
                                   // than any real rank, so it compares as lower than the last
                                   // prefix.
                                   EXPECT_EQ(s.SymbolRank('!'), std::string::npos);
                               }},
                    SupportRow{"PrefixEmptyMeansNone",
                               {"PREFIX="},
                               [](const ServerSupport& s) {
                                   // An empty value is a readable one that says there are no
                                   // prefixes. It must clear the default "ov", unlike the
                                   // malformed values in the next row, which change nothing.
                                   EXPECT_EQ(s.PrefixModes(), "");
                                   EXPECT_EQ(s.SymbolRank('@'), std::string::npos);
                               }},
                    SupportRow{"PrefixUnreadableKeepsValue",
                               {"PREFIX=(ov)@", "PREFIX=ov@+", "PREFIX=(ov@+"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.PrefixSymbols(), "@+"); }},
                    SupportRow{"PrefixNegatedIsDefault",
                               {"PREFIX=(o)@", "-PREFIX"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.PrefixModes(), "ov"); }},
                    SupportRow{"CaseMappingAscii",
                               {"CASEMAPPING=ascii"},
                               [](const ServerSupport& s) {
                                   EXPECT_EQ(s.Mapping(), CaseMapping::Ascii);
                                   EXPECT_FALSE(s.Same("[a]", "{a}"));
                                   EXPECT_TRUE(s.Same("Bob", "bOB"));
                               }},
                    SupportRow{"CaseMappingStrict",
                               {"CASEMAPPING=strict-rfc1459"},
                               [](const ServerSupport& s) {
                                   EXPECT_EQ(s.Mapping(), CaseMapping::StrictRfc1459);
                                   // Brackets fold but the caret stays, which is where the strict
                                   // mapping parts from plain rfc1459.
                                   EXPECT_EQ(s.Fold("A[^]"), "a{^}");
                               }},
                    SupportRow{
                        "CaseMappingUnknownKeepsValue",
                        {"CASEMAPPING=ascii", "CASEMAPPING=rfc7613"},
                        [](const ServerSupport& s) { EXPECT_EQ(s.Mapping(), CaseMapping::Ascii); }},
                    SupportRow{"NickLength",
                               {"NICKLEN=30"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.NickLength(), 30u); }},
                    SupportRow{"NickLengthNotANumber",
                               {"NICKLEN=9", "NICKLEN=x", "NICKLEN=", "NICKLEN=99999999999"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.NickLength(), 9u); }},
                    SupportRow{"ChannelTypes",
                               {"CHANTYPES=#"},
                               [](const ServerSupport& s) {
                                   EXPECT_TRUE(s.IsChannel("#a"));
                                   // CHANTYPES replaces the set and does not add to it: "&a" is a
                                   // channel by default and stops being one here.
                                   EXPECT_FALSE(s.IsChannel("&a"));
                               }},
                    SupportRow{"ChannelModes",
                               {"CHANMODES=beI,kf,lj,psmntirRcOAQKVCuzNSMTGZ"},
                               [](const ServerSupport& s) {
                                   // The value has four groups divided by commas. Modes of the
                                   // first two, such as b and f, take an argument even when
                                   // removed; those of the third, such as j, only when set, which
                                   // the second parameter true means; those of the fourth, such as
                                   // m, take none. A wrong answer would shift the arguments of the
                                   // modes that follow in the same line.
                                   EXPECT_TRUE(s.ModeTakesArgument('b', false));
                                   EXPECT_TRUE(s.ModeTakesArgument('f', false));
                                   EXPECT_TRUE(s.ModeTakesArgument('j', true));
                                   EXPECT_FALSE(s.ModeTakesArgument('j', false));
                                   EXPECT_FALSE(s.ModeTakesArgument('m', true));
                                   EXPECT_TRUE(s.ModeTakesArgument('o', false)); // a member prefix
                                   EXPECT_FALSE(s.ModeTakesArgument('X', true)); // unknown
                               }},
                    SupportRow{"ChannelModesShortList",
                               {"CHANMODES=b"},
                               [](const ServerSupport& s) {
                                   // With one group given the others are empty, so k is an unknown
                                   // mode here and takes no argument.
                                   EXPECT_TRUE(s.ModeTakesArgument('b', true));
                                   EXPECT_FALSE(s.ModeTakesArgument('k', true));
                               }},
                    SupportRow{"Network",
                               {"NETWORK=Example"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.Network(), "Example"); }},
                    SupportRow{"NetworkUnset",
                               {"NETWORK=Example", "-NETWORK"},
                               [](const ServerSupport& s) { EXPECT_EQ(s.Network(), ""); }},
                    SupportRow{"OtherTokensIgnored",
                               {"SAFELIST", "=", "-", ""},
                               [](const ServerSupport& s) {
                                   // A token without a name, such as "=", "-" or the empty string,
                                   // must pass without touching a setting.
                                   EXPECT_EQ(s.PrefixModes(), "ov");
                                   EXPECT_EQ(s.Network(), "");
                               }}),
    RowName{});

TEST(ServerSupport, ReadsTheTokensOfA005LineOnly) {
    const std::string line = ":irc.example 005 me PREFIX=(ohv)@%+ CASEMAPPING=ascii NICKLEN=16 "
                             ":are supported by this server\r\n";
    ServerSupport support;
    support.Apply(SplitIrcMessage(line));
    // All three tokens of the one line must take effect, here with o, h and v paired in order with
    // @, % and +.
    EXPECT_EQ(support.PrefixSymbols(), "@%+");
    EXPECT_EQ(support.Mapping(), CaseMapping::Ascii);
    EXPECT_EQ(support.NickLength(), 16u);

    // The own nickname (first parameter) and another numeric are never read as tokens.
    ServerSupport other;
    other.Apply(SplitIrcMessage(":irc.example 005 NICKLEN=3 :are supported\r\n"));
    other.Apply(SplitIrcMessage(":irc.example 004 me NICKLEN=4\r\n"));
    EXPECT_EQ(other.NickLength(), 0u);
}

} // namespace
