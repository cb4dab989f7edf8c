// AddressedQuestion: the bot answers only when addressed by its nickname and "," ":" or a space.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AddressedQuestion.h"
#include "RowName.h"

using namespace irc;

namespace {

// One case for the table below. The question is the text expected back: what follows the nick,
// with the separator still in front and a line end, if there was one, still behind. So "me:
// hi\r\n" asked of "me" gives ": hi\r\n". nullopt means the bot was not addressed. The mapping
// comes last and has a default, so only rows about another case mapping need to name it.
struct TriggerRow {
    std::string name;
    std::string text;
    std::string nick;
    std::optional<std::string> question;
    CaseMapping mapping = CaseMapping::Rfc1459;
};
PRINT_ROW_AS_NAME(TriggerRow)

class AddressedQuestionTable : public testing::TestWithParam<TriggerRow> {};

// Compares whole optionals, so a row expecting nullopt fails even if an empty string comes back.
TEST_P(AddressedQuestionTable, Question) {
    const TriggerRow& row = GetParam();
    EXPECT_EQ(AddressedQuestion(row.text, row.nick, row.mapping), row.question);
}

// RowName supplies the test names, which GoogleTest requires to be unique and made of letters,
// digits and underscores. The nick must stand at the very start and be followed by a separator:
// "me\r\n" has none, and "me[away] hi" goes on with a character that nicks may contain. The
// mapping rows come in pairs, the same text and nick with opposite results: "{bot}" matches
// "[bot]" under Rfc1459 but not under Ascii, and "a~" matches "a^" under Rfc1459 but not under
// StrictRfc1459.
INSTANTIATE_TEST_SUITE_P(
    Texts, AddressedQuestionTable,
    testing::Values(TriggerRow{"Comma", "me,what is x?\r\n", "me", ",what is x?\r\n"},
                    TriggerRow{"Colon", "me: hi\r\n", "me", ": hi\r\n"},
                    TriggerRow{"Space", "me hi", "me", " hi"},
                    TriggerRow{"UpperCase", "ORNEXBAR, what is x?", "ornexbar", ", what is x?"},
                    TriggerRow{"MixedCase", "Me,hi", "mE", ",hi"},
                    TriggerRow{"BracketsFoldUnderRfc1459", "{bot}, hi", "[bot]", ", hi"},
                    TriggerRow{"BracketsDifferUnderAscii", "{bot}, hi", "[bot]", std::nullopt,
                               CaseMapping::Ascii},
                    TriggerRow{"CaretFoldsUnderRfc1459", "a~, hi", "a^", ", hi"},
                    TriggerRow{"CaretDiffersUnderStrict", "a~, hi", "a^", std::nullopt,
                               CaseMapping::StrictRfc1459},
                    TriggerRow{"EndOfText", "me", "me", std::nullopt},
                    TriggerRow{"LineEnd", "me\r\n", "me", std::nullopt},
                    TriggerRow{"Bang", "me!", "me", std::nullopt},
                    TriggerRow{"Semicolon", "me; hi", "me", std::nullopt},
                    TriggerRow{"GbkByteAfterNick", "me\xC4\xE3", "me", std::nullopt},
                    TriggerRow{"LetterContinuesNick", "memory", "me", std::nullopt},
                    TriggerRow{"DigitContinuesNick", "me2 hi", "me", std::nullopt},
                    TriggerRow{"UnderscoreContinuesNick", "me_ hi", "me", std::nullopt},
                    TriggerRow{"DashContinuesNick", "me-bot hi", "me", std::nullopt},
                    TriggerRow{"BracketContinuesNick", "me[away] hi", "me", std::nullopt},
                    TriggerRow{"PipeContinuesNick", "me|x hi", "me", std::nullopt},
                    TriggerRow{"NickInsideText", "hi me, x", "me", std::nullopt},
                    TriggerRow{"TextShorterThanNick", "m", "me", std::nullopt},
                    TriggerRow{"EmptyText", "", "me", std::nullopt},
                    TriggerRow{"EmptyNick", "me, x", "", std::nullopt},
                    TriggerRow{"NickWithSpecialChars", "[bot]^, hi", "[bot]^", ", hi"}),
    RowName{});

} // namespace
