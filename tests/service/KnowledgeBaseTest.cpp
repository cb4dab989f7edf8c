#include "KnowledgeBase.h"
#include "Arithmetic.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

// Tuesday, 14 May 2024, 09:05.
std::tm fixedNow() {
    std::tm now{};
    now.tm_year = 124;
    now.tm_mon = 4;
    now.tm_mday = 14;
    now.tm_wday = 2;
    now.tm_hour = 9;
    now.tm_min = 5;
    return now;
}

struct AnswerCase {
    const char* name;
    std::string question;
    std::string expected; // part of the answer
    bool known;
};

class KnowledgeBaseTest : public testing::TestWithParam<AnswerCase> {};

TEST_P(KnowledgeBaseTest, Answers) {
    const Answer answer = answerQuestion(GetParam().question, fixedNow());
    EXPECT_NE(answer.text.find(GetParam().expected), std::string::npos) << answer.text;
    EXPECT_EQ(answer.known, GetParam().known) << answer.text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KnowledgeBaseTest,
    testing::Values(
        AnswerCase{"CapitalOfFrance", "what is the capital of France?", "Paris", true},
        AnswerCase{"BotQuestionWithLeadingComma", ",what is the capital of japan?", "Tokyo", true},
        AnswerCase{"BotQuestionWithColon", ": What's the capital of Germany", "Berlin", true},
        AnswerCase{"UpperCase", "WHAT IS THE CAPITAL OF SPAIN", "Madrid", true},
        AnswerCase{"Possessive", "what is italy's capital?", "Rome", true},
        AnswerCase{"CountryAlias", "capital of the USA", "Washington, D.C.", true},
        AnswerCase{"CapitalCity", "What is the capital city of the United Kingdom?", "London",
                   true},
        AnswerCase{"CountryOfCapital", "paris is the capital of which country?", "France", true},
        AnswerCase{"CapitalUnknownCountry", "what is the capital of atlantis", "do not know",
                   false},
        AnswerCase{"HowManyPlanets", "how many planets are there?", "8 planets", true},
        AnswerCase{"ThirdPlanet", "what is the third planet from the sun", "Earth", true},
        AnswerCase{"OrderOfMars", "which planet is mars from the sun", "fourth", true},
        AnswerCase{"LargestPlanet", "what is the biggest planet", "Jupiter", true},
        AnswerCase{"ClosestToEarth", "what planet is closest to earth", "Venus", true},
        AnswerCase{"ClosestToSun", "which planet is closest to the sun", "Mercury", true},
        AnswerCase{"PlanetOrder", "list the planets in order",
                   "Mercury, Venus, Earth, Mars, Jupiter, Saturn, Uranus and Neptune", true},
        AnswerCase{"Pluto", "is pluto a planet", "dwarf planet", true},
        AnswerCase{"NinthPlanet", "what is the ninth planet", "8 planets", true},
        AnswerCase{"YearOnMars", "how long is a year on mars", "687 days", true},
        AnswerCase{"SymbolOfGold", "what is the symbol of gold", "Au", true},
        AnswerCase{"ChemicalSymbolFor", "What is the chemical symbol for sodium?", "Na", true},
        AnswerCase{"AtomicNumberOfIron", "what is the atomic number of iron", "26", true},
        AnswerCase{"ElementOfSymbol", "which element has the symbol Fe", "iron", true},
        AnswerCase{"ElementOfNumber", "what element has atomic number 79", "gold", true},
        AnswerCase{"AmericanSpelling", "atomic number of aluminum", "13", true},
        AnswerCase{"MercuryAsElement", "what is the atomic number of mercury", "80", true},
        AnswerCase{"MercuryBoth", "what is mercury", "Hg", true},
        AnswerCase{"ElementByName", "what is oxygen", "atomic number 8", true},
        AnswerCase{"OnePlusOne", "what is 1+1", "1 + 1 = 2", true},
        AnswerCase{"Times", "what is 12 * 7", "12 * 7 = 84", true},
        AnswerCase{"BareSum", "2+2", "2 + 2 = 4", true},
        AnswerCase{"Words", "what is 7 times 6?", "42", true},
        AnswerCase{"DividedBy", "what is 10 divided by 4", "2.5", true},
        AnswerCase{"Precedence", "what is 2 + 3 * 4", "= 14", true},
        AnswerCase{"Parentheses", "(2+3)*4=", "= 20", true},
        AnswerCase{"Negative", "what is 3 - 10", "= -7", true},
        AnswerCase{"DivisionByZero", "what is 1/0", "Division by zero", true},
        AnswerCase{"TodaysDate", "what is today's date", "Tuesday, 14 May 2024", true},
        AnswerCase{"WhatDayToday", "what day is it today?", "Tuesday", true},
        AnswerCase{"WhatYear", "what year is it", "2024", true},
        AnswerCase{"WhatTime", "what time is it", "09:05", true},
        AnswerCase{"Greeting", "hello", "Hello", true},
        AnswerCase{"LineBreaksInQuestion", "what is\r\nthe capital\tof france", "Paris", true},
        AnswerCase{"Unknown", "what is the meaning of life", "do not know", false},
        AnswerCase{"LetterIsNoArithmetic", "what is x", "do not know", false},
        AnswerCase{"Empty", "", "Please type a question", false},
        AnswerCase{"PunctuationOnly", ",,, ???", "Please type a question", false},
        AnswerCase{"GbkQuestion", "\xB7\xA8\xB9\xFA\xB5\xC4\xCA\xD7\xB6\xBC", "English", false},
        AnswerCase{"NulBytes", std::string("what is\0 1+1", 12), "= 2", true}),
    [](const testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

struct ArithmeticCase {
    const char* name;
    std::string expression;
    std::optional<std::string> value; // nullopt: not arithmetic at all
    std::string error;                // part of the error sentence, when there is one
};

class ArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticTest, Evaluates) {
    const auto result = evaluateArithmetic(GetParam().expression);
    ASSERT_EQ(result.has_value(), GetParam().value.has_value());
    if (!result)
        return;
    EXPECT_EQ(result->value, *GetParam().value);
    EXPECT_NE(result->error.find(GetParam().error), std::string::npos) << result->error;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ArithmeticTest,
    testing::Values(ArithmeticCase{"Power", "2^10", "1024", ""},
                    ArithmeticCase{"PowerIsRightAssociative", "2^3^2", "512", ""},
                    ArithmeticCase{"LetterX", "3x4", "12", ""},
                    ArithmeticCase{"UnaryMinus", "-(2+3)", "-5", ""},
                    ArithmeticCase{"Decimal", "0.1+0.2", "0.3", ""},
                    ArithmeticCase{"OneThird", "1/3", "0.3333333333", ""},
                    ArithmeticCase{"BigInteger", "99999999 * 99999999", "9999999800000001", ""},
                    ArithmeticCase{"Overflow", "10^100000", "", "too large"},
                    ArithmeticCase{"NoRealRoot", "(0-8)^0.5", "", "no real number"},
                    ArithmeticCase{"ZeroDivisor", "5/(2-2)", "", "Division by zero"},
                    ArithmeticCase{"NumberAlone", "5", std::nullopt, ""},
                    ArithmeticCase{"OperatorAlone", "+", std::nullopt, ""},
                    ArithmeticCase{"TwoDots", "1..2+3", std::nullopt, ""},
                    ArithmeticCase{"Unbalanced", "(1+2", std::nullopt, ""},
                    ArithmeticCase{"Words", "one plus one", std::nullopt, ""}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) {
        return std::string(info.param.name);
    });

TEST(ArithmeticLimits, DeepNestingIsRefusedNotRecursed) {
    for (std::size_t depth : {300u, 5000u}) {
        const std::string deep = std::string(depth, '(') + "1" + std::string(depth, ')') + "+1";
        EXPECT_FALSE(evaluateArithmetic(deep).has_value()) << depth;
    }
    const std::string shallow = std::string(20, '(') + "1" + std::string(20, ')') + "+1";
    EXPECT_EQ(evaluateArithmetic(shallow)->value, "2");
    const std::string signs = std::string(5000, '-') + "1";
    EXPECT_FALSE(evaluateArithmetic(signs).has_value());
}

} // namespace
} // namespace answerd
