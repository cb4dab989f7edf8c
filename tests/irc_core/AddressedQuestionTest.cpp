// AddressedQuestion: the bot answers only when addressed by its whole nickname.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AddressedQuestion.h"
#include "RowName.h"

using namespace irc;

namespace {

struct TriggerRow {
    std::string name;
    std::string text;
    std::string nick;
    std::optional<std::string> question;
};
PRINT_ROW_AS_NAME(TriggerRow)

class AddressedQuestionTable : public testing::TestWithParam<TriggerRow> {};

TEST_P(AddressedQuestionTable, Question) {
    EXPECT_EQ(AddressedQuestion(GetParam().text, GetParam().nick), GetParam().question);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AddressedQuestionTable,
    testing::Values(TriggerRow{"Comma", "me,what is x?\r\n", "me", ",what is x?\r\n"},
                    TriggerRow{"Colon", "me: hi\r\n", "me", ": hi\r\n"},
                    TriggerRow{"Space", "me hi", "me", " hi"},
                    TriggerRow{"EndOfText", "me", "me", ""},
                    TriggerRow{"LineEnd", "me\r\n", "me", "\r\n"},
                    TriggerRow{"Bang", "me!", "me", "!"},
                    TriggerRow{"GbkByteAfterNick", "me\xC4\xE3", "me", "\xC4\xE3"},
                    TriggerRow{"LetterContinuesNick", "memory", "me", std::nullopt},
                    TriggerRow{"DigitContinuesNick", "me2 hi", "me", std::nullopt},
                    TriggerRow{"UnderscoreContinuesNick", "me_ hi", "me", std::nullopt},
                    TriggerRow{"DashContinuesNick", "me-bot hi", "me", std::nullopt},
                    TriggerRow{"BracketContinuesNick", "me[away] hi", "me", std::nullopt},
                    TriggerRow{"BackslashContinuesNick", "me\\ hi", "me", std::nullopt},
                    TriggerRow{"BacktickContinuesNick", "me` hi", "me", std::nullopt},
                    TriggerRow{"PipeContinuesNick", "me|x hi", "me", std::nullopt},
                    TriggerRow{"OtherCase", "Me hi", "me", std::nullopt},
                    TriggerRow{"NickInsideText", "hi me, x", "me", std::nullopt},
                    TriggerRow{"TextShorterThanNick", "m", "me", std::nullopt},
                    TriggerRow{"EmptyText", "", "me", std::nullopt},
                    TriggerRow{"EmptyNick", "me, x", "", std::nullopt},
                    TriggerRow{"NickWithSpecialChars", "[bot]^, hi", "[bot]^", ", hi"}),
    RowName{});

} // namespace
