// FindNick / MentionsNick: the own nickname as a word, under the server's case rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Highlight.h"
#include "RowName.h"

using namespace irc;

namespace {

// Looks for a nickname in message texts and checks both the yes-or-no answer and the exact byte
// ranges. The table runs MentionsNick and FindNick on the same input, so the two can't drift
// apart. The tests after it pin down where each span starts and how long it is. Everything depends
// on two rules: which characters belong to a nick and so prevent a match, and which characters the
// given case mapping treats as equal.
struct MentionRow {
    std::string name;
    std::string text;
    std::string nick;
    CaseMapping mapping;
    bool mentioned;
};
PRINT_ROW_AS_NAME(MentionRow)

class MentionTable : public testing::TestWithParam<MentionRow> {};

TEST_P(MentionTable, Mentioned) {
    const MentionRow& row = GetParam();
    EXPECT_EQ(MentionsNick(row.text, row.nick, row.mapping), row.mentioned);
    // A mention is the same as at least one span, so a change to the word rule in one function has
    // to hold for the other too.
    EXPECT_EQ(!FindNick(row.text, row.nick, row.mapping).empty(), row.mentioned);
}

constexpr CaseMapping kRfc = CaseMapping::Rfc1459;

// Letters, digits, "_", "-" and brackets next to the nick make it part of a longer one, while
// spaces, punctuation such as ":" or "@", control bytes and the bytes of Chinese characters end a
// word. Under Rfc1459 the characters []\^ equal {}|~, so "{ornex}|" matches the nick "[ornex]\".
// StrictRfc1459 leaves out the pair ^ and ~, and Ascii folds letters alone.
INSTANTIATE_TEST_SUITE_P(
    Lines, MentionTable,
    testing::Values(
        MentionRow{"WholeLine", "ornex", "ornex", kRfc, true},
        MentionRow{"AddressedWithColon", "ornex: hello", "ornex", kRfc, true},
        MentionRow{"AddressedWithComma", "ornex, hello", "ornex", kRfc, true},
        MentionRow{"AtSign", "ask @ornex", "ornex", kRfc, true},
        MentionRow{"InSentence", "I think ornex is right.", "ornex", kRfc, true},
        MentionRow{"OtherCase", "hi ORNEX!", "ornex", kRfc, true},
        MentionRow{"LongerNick", "ornexbot says hi", "ornex", kRfc, false},
        MentionRow{"LongerNickBefore", "myornex says hi", "ornex", kRfc, false},
        MentionRow{"UnderscoreVariant", "ornex_ is here", "ornex", kRfc, false},
        MentionRow{"DashVariant", "ornex-away", "ornex", kRfc, false},
        MentionRow{"DigitAfter", "ornex2", "ornex", kRfc, false},
        MentionRow{"LaterWordOccurrence", "ornexbot and ornex", "ornex", kRfc, true},
        MentionRow{"NotThere", "hello world", "ornex", kRfc, false},
        MentionRow{"EmptyNick", "anything", "", kRfc, false},
        MentionRow{"EmptyText", "", "ornex", kRfc, false},
        MentionRow{"TextShorterThanNick", "orn", "ornex", kRfc, false},
        MentionRow{"BoldNick", "\x02ornex\x02 look", "ornex", kRfc, true},
        MentionRow{"ChineseAround", "\xE4\xBD\xA0\xE5\xA5\xBDornex\xE5\x90\x97", "ornex", kRfc,
                   true},
        MentionRow{"BracketsFoldRfc1459", "hey {ornex}|", "[ornex]\\", kRfc, true},
        MentionRow{"CaretFoldsToTildeRfc1459", "hi a~b", "A^B", kRfc, true},
        MentionRow{"BracketsAsciiDiffer", "hey {ornex}", "[ornex]", CaseMapping::Ascii, false},
        MentionRow{"LettersFoldAscii", "hey ORNEX", "ornex", CaseMapping::Ascii, true},
        MentionRow{"StrictFoldsBrackets", "x{y}", "X[Y]", CaseMapping::StrictRfc1459, true},
        MentionRow{"StrictCaretTildeDiffer", "hi a~b", "a^b", CaseMapping::StrictRfc1459, false},
        MentionRow{"NickEndsInBracket", "[ornex] said", "[ornex]", kRfc, true},
        MentionRow{"BracketAfterNickIsPartOfIt", "ornex] said", "ornex", kRfc, false}),
    RowName{});

TEST(FindNick, EveryOccurrenceWithItsBytes) {
    // Offsets count bytes: "Ornex: " takes 7, "ornexbot " 9 and the Chinese character 3, so the
    // second match begins at 19.
    const std::string text = "Ornex: ornexbot \xE4\xBD\xA0ORNEX, ornex";
    const std::vector<NickSpan> spans = FindNick(text, "ornex", kRfc);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0], (NickSpan{0, 5}));
    EXPECT_EQ(text.substr(spans[1].begin, spans[1].length), "ORNEX");
    EXPECT_EQ(spans[1].begin, 19u);
    // The rest of the text from this span on is just the nick, so the last match reaches the end
    // of the text.
    EXPECT_EQ(text.substr(spans[2].begin), "ornex");
}

TEST(FindNick, RepeatedNickWithoutSeparatorIsNoWord) {
    // Neither half counts: the first is followed by a letter, the second preceded by one.
    EXPECT_TRUE(FindNick("ornexornex", "ornex", kRfc).empty());
    EXPECT_EQ(FindNick("ornex ornex", "ornex", kRfc).size(), 2u);
}

} // namespace
