// The calculator's answers as the service gives them: exact integers and fractions, decimal
// commas, signed and compound quantities, one-letter temperature scales, numbers shown as
// fractions or percentages, and money, which it cannot convert.
#include "AnswerRows.h"

#include <gtest/gtest.h>

#include <ctime>

namespace answerd {
namespace {

using CalculatorCase = AnswerCase;

// Each row is an AnswerCase: a test name, the question, the expected text and a flag. The flag is
// false where the service declines, as for a missing exchange rate or a percentage of 0, or asks
// back, as for 1,234, and true elsewhere.
class CalculatorAnswersTest : public testing::TestWithParam<CalculatorCase> {};

// One body serves the whole table. Googletest runs it as a separate test for each row, so one
// wrong answer does not hide the rows after it.
TEST_P(CalculatorAnswersTest, Answers) {
    // No question in this table depends on the present day, so a zeroed time is enough. Its
    // tm_mday is 0, which is no day of a month, so a row that needs today belongs in a table that
    // passes a real date.
    expectAnswer(GetParam(), std::tm{});
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalculatorAnswersTest,
    testing::Values(
        // exact where exact is possible, rounding said where it is done
        CalculatorCase{"PowerPastDoubles", "2^64", "2 ^ 64 = 18446744073709551616", true},
        CalculatorCase{"Factorial", "20!", "= 2432902008176640000", true},
        CalculatorCase{"FactorialInWords", "factorial of 20", "= 2432902008176640000", true},
        CalculatorCase{"LongProduct", "123456789 * 987654321", "= 121932631112635269", true},
        CalculatorCase{"FractionsAddUp", "1/3 + 1/6", "= 0.5", true},
        CalculatorCase{"FractionKept", "2/3 + 1/7", "= 17/21 (about 0.8095238095)", true},
        CalculatorCase{"RepeatingDecimal", "what is 1/7", "= 0.1428571429 (rounded)", true},
        CalculatorCase{"TooLongForALine", "2^1000",
                       "= 1.071508607e+301 (rounded; the exact value has 302 digits)", true},
        CalculatorCase{"IrrationalRoot", "square root of 2", "1.414213562 (rounded)", true},
        CalculatorCase{"MinusBindsLooserThanPower", "-2^2", "= -4", true},
        CalculatorCase{"SignedOperands", "what is -3 * -4", "= 12", true},
        CalculatorCase{"SignsInWords", "what is minus 5 plus 3", "-5 + 3 = -2", true},
        // decimal commas
        CalculatorCase{"DecimalCommaInConversion", "convert 2,5 km to miles",
                       "2.5 km = 1.553427981 miles", true},
        CalculatorCase{"DecimalCommasInSum", "2,5 + 1,25", "= 3.75", true},
        CalculatorCase{"GroupedThousand", "1,000 yards in meters", "1000 yards = 914.4 meters",
                       true},
        CalculatorCase{"GroupedMillion", "1,000,000 seconds in days", "11.57407407 days", true},
        CalculatorCase{"EitherReadingIsAsked", "1,234 km in miles",
                       "whether 1,234 means 1234 or 1.234", false},
        // quantities and temperatures
        CalculatorCase{"FeetAndInches", "5 ft 9 in in cm", "5 ft 9 in = 175.26 centimeters", true},
        CalculatorCase{"InchesUnsaid", "5 foot 10 in cm", "= 177.8 centimeters", true},
        CalculatorCase{"FahrenheitLetters", "-10 f in c", "-10 f = -23.33333333 celsius", true},
        CalculatorCase{"MinusInWords", "minus 40 c in f", "-40 c = -40 fahrenheit", true},
        CalculatorCase{"KelvinLetter", "0 k in c", "= -273.15 celsius", true},
        CalculatorCase{"BodyTemperature", "98.6 f in c", "= 37 celsius", true},
        // numbers in other shapes
        CalculatorCase{"AsFraction", "0.75 as a fraction", "0.75 as a fraction is 3/4.", true},
        CalculatorCase{"PercentAsFraction", "45% as a fraction", "is 9/20.", true},
        CalculatorCase{"AsDecimal", "3/8 as a decimal", "is 0.375.", true},
        CalculatorCase{"RepeatingAsDecimal", "1/3 as a decimal", "is 0.3333333333 (rounded).",
                       true},
        CalculatorCase{"AsPercentage", "0.125 as a percent", "is 12.5%.", true},
        CalculatorCase{"PercentOf", "20 is what percent of 80", "20 is 25% of 80.", true},
        CalculatorCase{"PercentOfRounded", "what percentage of 3 is 1",
                       "1 is 33.33333333% (rounded) of 3.", true},
        CalculatorCase{"PercentOfNothing", "what percent is 1 of 0", "don't know", false},
        // money: no rates are held
        CalculatorCase{"MoneyCodes", "100 usd in eur", "no exchange rates are held", false},
        CalculatorCase{"MoneyNames", "convert 50 euros to dollars", "no exchange rates", false},
        CalculatorCase{"PoundsOfMoney", "how much is 10 pounds in yen", "no exchange rates", false},
        CalculatorCase{"PoundsOfWeight", "10 pounds in kg", "= 4.5359237 kilograms", true},
        CalculatorCase{"NoAmountNoMoney", "who won the world cup in 2018", "don't know", false}),
    rowName);

} // namespace
} // namespace answerd
