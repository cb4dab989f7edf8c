// Evaluation of the simple arithmetic that users ask about ("12 * 7", "2 plus 2", "(1+2)/4").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace answerd {

struct ArithmeticResult {
    std::string expression; // the expression as it is shown back: "12 * 7"
    std::string value;      // "84", "2.5"; empty when error is set
    std::string error;      // a sentence for the user, such as division by zero
};

// nullopt when text is not an arithmetic expression of numbers, + - * / ^ and parentheses
// (the words plus, minus, times, multiplied by, divided by and x are understood too), or when
// it holds no operator at all. text is a normalized question subject; a trailing "=" is fine.
std::optional<ArithmeticResult> EvaluateArithmetic(std::string_view text);

enum class NumberShape { Decimal, Fraction, Percent };

// The value of an arithmetic expression or number ("0.75", "3/8", "45%") written as a
// decimal ("0.375"), a fraction in lowest terms ("3/4") or a percentage ("12.5%"); a decimal
// that does not end is rounded and says so. nullopt when text is no such expression.
std::optional<std::string> ShowAs(std::string_view text, NumberShape shape);

} // namespace answerd
