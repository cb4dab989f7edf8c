/*
 * Works out arithmetic typed in digits, signs and a few operator words, exactly where it can.
 * SpellOperatorsOut and Tokenize turn the text into a token list, which the Evaluator template
 * parses and computes in one pass, with Exact (GMP rationals) or Approximate (long double)
 * supplying the number operations. EvaluateArithmetic tries Exact first and runs an Approximate
 * pass over the same tokens when that fails or divides by zero; ShowAs uses Exact alone. An
 * Evaluator keeps its position and its division flag, so each one serves for a single Evaluate
 * call.
 */
#include "Arithmetic.h"

#include "core/Limits.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace answerd {

namespace {

struct Token {
    enum Kind { Number, Operator, Open, Close } kind;
    // Keeps the digits as typed, because Exact builds its fraction from them; a long double would
    // already have rounded a long number.
    std::string text;
    long double number = 0;
};

// Deep nesting is refused rather than recursed into: the question comes from the network.
constexpr int kMaxDepth = 64;
// Bounds the flat length, as kMaxDepth bounds the nesting. A list of exactly 1000 tokens still
// passes.
constexpr std::size_t kMaxTokens = 1000;

// Puts a spaced sign in place of each operator word that has no letter on either side. "3x4"
// becomes "3 * 4", while the x of "max" stays and Tokenize then refuses the letters.
std::string SpellOperatorsOut(std::string_view text) {
    static constexpr std::pair<std::string_view, std::string_view> words[] = {
        {"multiplied by", "*"}, {"divided by", "/"}, {"to the power of", "^"},
        {"plus", "+"},          {"minus", "-"},      {"times", "*"},
        {"over", "/"},          {"x", "*"},
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        bool replaced = false;
        // Digits may touch an operator word: "3x4".
        const bool atWordStart = i == 0 || !(text[i - 1] >= 'a' && text[i - 1] <= 'z');
        if (atWordStart) {
            for (const auto& [word, symbol] : words) {
                if (text.substr(i, word.size()) != word)
                    continue;
                const std::size_t end = i + word.size();
                const bool atWordEnd =
                    end == text.size() || !(text[end] >= 'a' && text[end] <= 'z');
                if (!atWordEnd)
                    continue;
                out += ' ';
                out += symbol;
                out += ' ';
                i = end;
                replaced = true;
                break;
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

// Returns false at the first character that cannot belong to arithmetic; tokens may then hold part
// of a list and must not be used. Empty text gives true and no tokens, which is why the callers
// test for an empty list as well.
bool Tokenize(std::string_view text, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ') {
            ++i;
        } else if ((c >= '0' && c <= '9') || c == '.') {
            std::size_t end = i;
            int dots = 0;
            int digits = 0;
            while (end < text.size() &&
                   ((text[end] >= '0' && text[end] <= '9') || text[end] == '.')) {
                dots += text[end] == '.';
                digits += text[end] != '.';
                ++end;
            }
            // Refuses "1.2.3" for its two points and "." for having no digit; ".5" and "5." pass.
            if (dots > 1 || digits == 0)
                return false;
            Token token{Token::Number, std::string(text.substr(i, end - i))};
            token.number = std::strtold(token.text.c_str(), nullptr);
            tokens.push_back(token);
            i = end;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '!' ||
                   c == '%') {
            tokens.push_back({Token::Operator, std::string(1, c)});
            ++i;
        } else if (c == '(') {
            tokens.push_back({Token::Open, "("});
            ++i;
        } else if (c == ')') {
            tokens.push_back({Token::Close, ")"});
            ++i;
        } else {
            return false;
        }
        if (tokens.size() > kMaxTokens)
            return false;
    }
    return true;
}

// Exact values: rationals of any size, within the bounds below.
struct Exact {
    using Value = mpq_class;

    static bool FromToken(const std::string& text, Value& value) {
        // "12.375" -> 12375/1000
        const std::size_t dot = text.find('.');
        std::string digits = text;
        std::string denominator = "1";
        if (dot != std::string::npos) {
            digits.erase(dot, 1);
            denominator += std::string(text.size() - dot - 1, '0');
        }
        if (digits.empty())
            return false;
        // Base 10 is given explicitly, since GMP's automatic choice would take a leading zero as
        // octal.
        value = mpq_class(mpz_class(digits, 10), mpz_class(denominator, 10));
        // GMP compares and calculates correctly only with fractions in lowest terms: 12375/1000
        // becomes 99/8, and ".5" goes from 5/10 to 1/2.
        value.canonicalize();
        return true;
    }
    static bool IsZero(const Value& v) { return v == 0; }
    static bool Power(const Value& base, const Value& exponent, Value& out) {
        // Only whole exponents keep a rational exact, and only within the size bound.
        if (exponent.get_den() != 1 || !mpz_fits_slong_p(exponent.get_num().get_mpz_t()))
            return false;
        const long e = mpz_get_si(exponent.get_num().get_mpz_t());
        const unsigned long magnitude = static_cast<unsigned long>(e < 0 ? -e : e);
        // A number of b bits raised to m has at most b * m bits, so the size is known before the
        // power is worked out: 2^10 counts as 2 * 10 = 20 bits.
        const std::size_t bits = std::max(mpz_sizeinbase(base.get_num().get_mpz_t(), 2),
                                          mpz_sizeinbase(base.get_den().get_mpz_t(), 2));
        // The exponent is tested alone first, so that the product is not formed with a huge factor
        // and cannot wrap round to a small number.
        if (magnitude > ornex::limits::kExactBits || bits * magnitude > ornex::limits::kExactBits)
            return false;
        // Zero to a negative power would put zero in the denominator, and canonicalize would then
        // divide by it.
        if (e < 0 && base == 0)
            return false;
        mpz_class num, den;
        mpz_pow_ui(num.get_mpz_t(), base.get_num().get_mpz_t(), magnitude);
        mpz_pow_ui(den.get_mpz_t(), base.get_den().get_mpz_t(), magnitude);
        // A negative exponent swaps the two powers: 2^-3 gives 8 and 1, hence 1/8. For (-2)^-3 the
        // swap makes 1/-8, and canonicalize moves the sign to the top.
        out = e < 0 ? mpq_class(den, num) : mpq_class(num, den);
        out.canonicalize();
        return true;
    }
    static bool Factorial(const Value& n, Value& out) {
        // The upper bound comes before get_ui, which would silently cut down a number too large
        // for it.
        if (n.get_den() != 1 || n < 0 || n > ornex::limits::kExactFactorial)
            return false;
        mpz_class f;
        mpz_fac_ui(f.get_mpz_t(), n.get_num().get_ui());
        out = f;
        return true;
    }
};

// Floating point, for what has no exact value (roots by fractional powers) or would be too
// large to hold exactly.
struct Approximate {
    using Value = long double;

    static bool FromToken(const std::string& text, Value& value) {
        value = std::strtold(text.c_str(), nullptr);
        return true;
    }
    static bool IsZero(const Value& v) { return v == 0; }
    static bool Power(const Value& base, const Value& exponent, Value& out) {
        // A negative base with a fractional exponent gives NaN here. That is not a failure of the
        // step: EvaluateArithmetic recognises it and words the answer.
        out = std::pow(base, exponent);
        return true;
    }
    static bool Factorial(const Value& n, Value& out) {
        if (n < 0 || n != std::floor(n))
            return false;
        // The gamma function is the factorial shifted by one: 5! is tgamma(6) = 120. Very large n
        // gives infinity, which EvaluateArithmetic reports as too large.
        out = std::tgamma(n + 1);
        return true;
    }
};

// Recursive descent over: sum := product (("+"|"-") product)*, product := unary (("*"|"/")
// unary)*, unary := ("-"|"+") unary | power, power := postfix ("^" unary)?,
// postfix := atom ("!"|"%")*, atom := number | "(" sum ")". So -2^2 is -4 and 2^-1 is 0.5.
template <typename Kind> class Evaluator {
public:
    using Value = typename Kind::Value;

    // Only a reference is kept, so the token list has to outlive the evaluator.
    explicit Evaluator(const std::vector<Token>& tokens) : m_tokens(tokens) {}

    // False when the tokens are no expression, or (exactly) when a step has no exact value.
    bool Evaluate(Value& value) {
        if (!Sum(value, 0))
            return false;
        // Tokens left over mean that the text was not one expression: "2 3" stops with m_pos at 1
        // of 2.
        return m_pos == m_tokens.size();
    }

    bool DividedByZero() const { return m_dividedByZero; }

private:
    // ops is a set of one-character operators. A match does not move m_pos; the caller steps over
    // the operator itself.
    bool PeekOperator(const char* ops) const {
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Operator)
            return false;
        for (const char* op = ops; *op; ++op) {
            if (m_tokens[m_pos].text[0] == *op)
                return true;
        }
        return false;
    }

    bool Sum(Value& value, int depth) {
        if (!Product(value, depth))
            return false;
        while (PeekOperator("+-")) {
            const char op = m_tokens[m_pos++].text[0];
            Value rhs = 0;
            if (!Product(rhs, depth))
                return false;
            // GMP's operators return unevaluated expression types that differ for + and -, so both
            // branches are made a Value to give the conditional one type.
            value = op == '+' ? Value(value + rhs) : Value(value - rhs);
        }
        return true;
    }

    bool Product(Value& value, int depth) {
        if (!Unary(value, depth))
            return false;
        // Looping instead of recursing groups from the left: "8/4*2" is (8/4)*2 = 4.
        while (PeekOperator("*/")) {
            const char op = m_tokens[m_pos++].text[0];
            Value rhs = 0;
            if (!Unary(rhs, depth))
                return false;
            // Parsing goes on after a division by zero, with 0 as a stand-by value, so that "1/0+"
            // is still refused as no expression while "1/0+2" is reported as a division by zero.
            // The value means nothing once the flag is set.
            if (op == '/' && Kind::IsZero(rhs)) {
                m_dividedByZero = true;
                value = 0;
            } else {
                value = op == '*' ? Value(value * rhs) : Value(value / rhs);
            }
        }
        return true;
    }

    bool Unary(Value& value, int depth) {
        // Signs, parentheses and exponents each add one to depth and lead back to this test, which
        // therefore bounds the recursion: 63 nested parentheses pass and 64 do not.
        if (depth >= kMaxDepth)
            return false;
        if (PeekOperator("+-")) {
            const char op = m_tokens[m_pos++].text[0];
            if (!Unary(value, depth + 1))
                return false;
            if (op == '-')
                value = -value;
            return true;
        }
        return Power(value, depth);
    }

    bool Power(Value& value, int depth) {
        if (!Postfix(value, depth))
            return false;
        if (PeekOperator("^")) {
            ++m_pos;
            if (depth >= kMaxDepth)
                return false;
            Value exponent = 0;
            // Reading the exponent as a unary lets it have a sign and a power of its own, so
            // powers group from the right: "2^3^2" is 2^9 = 512.
            if (!Unary(exponent, depth + 1))
                return false;
            Value result = 0;
            if (!Kind::Power(value, exponent, result))
                return false;
            value = result;
        }
        return true;
    }

    bool Postfix(Value& value, int depth) {
        if (!Atom(value, depth))
            return false;
        while (PeekOperator("!%")) {
            if (m_tokens[m_pos++].text[0] == '%') {
                // A percent sign divides its own operand by 100 and looks at nothing before it:
                // "200 + 10%" is 200.1.
                value = Value(value / 100);
                continue;
            }
            Value result = 0;
            if (!Kind::Factorial(value, result))
                return false;
            value = result;
        }
        return true;
    }

    bool Atom(Value& value, int depth) {
        if (m_pos >= m_tokens.size())
            return false;
        const Token& token = m_tokens[m_pos];
        if (token.kind == Token::Number) {
            if (!Kind::FromToken(token.text, value))
                return false;
            ++m_pos;
            return true;
        }
        if (token.kind != Token::Open)
            return false;
        ++m_pos;
        if (!Sum(value, depth + 1))
            return false;
        // An unclosed parenthesis such as "(1+2" makes the whole text no expression.
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Close)
            return false;
        ++m_pos;
        return true;
    }

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
    bool m_dividedByZero = false;
};

// "12 * 7", "-3 + (2 * 4)", "5!": binary operators spaced, unary signs and parentheses tight.
std::string ShowExpression(const std::vector<Token>& tokens) {
    std::string out;
    // Tells a sign from a binary operator: it holds at the start, after an operator and after "(".
    // So "2^-1" is shown as "2 ^ -1".
    bool operandExpected = true;
    for (const Token& token : tokens) {
        // Postfix signs leave operandExpected alone, so the minus in "5! - 3" is still taken as
        // binary.
        if (token.kind == Token::Operator && (token.text == "!" || token.text == "%")) {
            out += token.text;
            continue;
        }
        if (token.kind == Token::Operator && !operandExpected) {
            out += ' ';
            out += token.text;
            out += ' ';
            operandExpected = true;
            continue;
        }
        out += token.text;
        operandExpected = token.kind != Token::Number && token.kind != Token::Close;
    }
    return out;
}

// Ten significant digits; " (rounded)" when that is not the whole value.
std::string ShowApproximate(long double value) {
    char buffer[64];
    // Whole numbers below 1e15 are written in full instead of in exponent form. Zero is replaced
    // by a plain 0 because a negative zero would print as "-0".
    if (value == std::floor(value) && std::fabs(value) < 1e15L) {
        std::snprintf(buffer, sizeof buffer, "%.0Lf", value == 0 ? 0.0L : value);
        return buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.10Lg", value);
    // Reading the text back shows whether digits were lost: 0.5 returns unchanged, the square root
    // of 2 comes back as 1.414213562 and gets the note.
    const bool whole = std::strtold(buffer, nullptr) == value;
    return std::string(buffer) + (whole ? "" : " (rounded)");
}

// An exact value in digits when they fit a line: integers and terminating decimals whole,
// other fractions as the fraction and its rounded decimal.
std::string ShowExact(const mpq_class& value, bool fractionShown) {
    mpz_class den = value.get_den();
    int twos = 0, fives = 0;
    // A fraction in lowest terms ends as a decimal just when its denominator has no prime factor
    // besides 2 and 5. Taking those out leaves 1 for 8 or 40, but 3 for 12.
    while (mpz_divisible_ui_p(den.get_mpz_t(), 2)) {
        den /= 2;
        ++twos;
    }
    while (mpz_divisible_ui_p(den.get_mpz_t(), 5)) {
        den /= 5;
        ++fives;
    }
    const std::size_t limit = ornex::limits::kExactDigits;
    if (den == 1) {
        // A terminating decimal: scale to an integer and place the point.
        const int places = std::max(twos, fives);
        mpz_class scale;
        mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
        // The inner division leaves no remainder, because places covers both counts. For 3/8
        // places is 3, so 1000 / 8 = 125 and 3 * 125 = 375.
        const mpz_class scaled = value.get_num() * (scale / value.get_den());
        // The sign is left off until the end, so that digits.size() counts digits alone in the
        // tests and insertions below.
        std::string digits = mpz_class(abs(scaled)).get_str();
        if (digits.size() <= limit) {
            if (places > 0) {
                // Pads with zeros so that one digit stands before the point: 1/40 scales to "25"
                // with 3 places, becomes "0025" and then "0.025".
                if (digits.size() <= static_cast<std::size_t>(places))
                    digits.insert(0, static_cast<std::size_t>(places) - digits.size() + 1, '0');
                digits.insert(digits.size() - static_cast<std::size_t>(places), ".");
            }
            return (scaled < 0 ? "-" : "") + digits;
        }
        if (places == 0) {
            // Too long for a line: ten significant digits and the length of the whole.
            mp_exp_t exponent = 0;
            // exponent counts the digits before the point, hence exponent - 1 once the point
            // stands after the first digit. Trailing zeros are not returned, so a power of ten
            // gives just "1" and needs no point.
            std::string mantissa = mpf_class(value, 128).get_str(exponent, 10, 10);
            const bool negative = !mantissa.empty() && mantissa[0] == '-';
            if (negative)
                mantissa.erase(0, 1);
            if (mantissa.size() > 1)
                mantissa.insert(1, ".");
            return (negative ? "-" : "") + mantissa + "e+" + std::to_string(exponent - 1) +
                   " (rounded; the exact value has " + std::to_string(digits.size()) + " digits)";
        }
    }
    // Reached by fractions that do not end, and by ending decimals with more digits than the
    // limit.
    const std::string fraction = value.get_str();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10Lg",
                  static_cast<long double>(value.get_num().get_d()) /
                      static_cast<long double>(value.get_den().get_d()));
    if (fraction.size() <= limit && fractionShown)
        return fraction + " (about " + buffer + ")";
    return std::string(buffer) + " (rounded)";
}

} // namespace

std::optional<ArithmeticResult> EvaluateArithmetic(std::string_view text) {
    while (!text.empty() && (text.back() == '=' || text.back() == ' '))
        text.remove_suffix(1);
    const std::string spelled = SpellOperatorsOut(text);
    std::vector<Token> tokens;
    if (!Tokenize(spelled, tokens) || tokens.empty())
        return std::nullopt;
    // A number on its own is no calculation, so "42" is left for others to answer.
    bool hasOperator = false;
    for (const Token& token : tokens)
        hasOperator = hasOperator || token.kind == Token::Operator;
    if (!hasOperator)
        return std::nullopt;

    ArithmeticResult result;
    result.expression = ShowExpression(tokens);
    Evaluator<Exact> exact(tokens);
    mpq_class exactValue;
    // Evaluate returns true for "1/0" as well, so the flag has to be asked before the value is
    // used.
    if (exact.Evaluate(exactValue) && !exact.DividedByZero()) {
        // The fraction is worth showing unless it is what was asked ("1/7").
        std::string asked = result.expression;
        // Without its spaces "1 / 7" equals the reduced "1/7", and only the decimal is given.
        // "2/14" differs from it and is answered with "1/7 (about 0.1428571429)".
        asked.erase(std::remove(asked.begin(), asked.end(), ' '), asked.end());
        result.value = ShowExact(exactValue, asked != exactValue.get_str());
        return result;
    }
    Evaluator<Approximate> evaluator(tokens);
    long double value = 0;
    // Succeeds where only exactness stood in the way, as in "2^0.5". Text that is no expression
    // fails in this pass too.
    if (!evaluator.Evaluate(value))
        return std::nullopt;
    // Comes before the tests on value, which was set to 0 at the division and can look like a
    // proper result.
    if (evaluator.DividedByZero())
        result.error =
            "Division by zero is not defined, so " + result.expression + " has no value.";
    else if (std::isnan(value))
        result.error = result.expression + " has no real number as its value.";
    else if (!std::isfinite(value))
        result.error = "The value of " + result.expression + " is too large for me.";
    else
        result.value = ShowApproximate(value);
    return result;
}

// Unlike EvaluateArithmetic this takes a bare number and has no approximate pass, so "2^0.5" gives
// nullopt.
std::optional<std::string> ShowAs(std::string_view text, NumberShape shape) {
    std::vector<Token> tokens;
    if (!Tokenize(SpellOperatorsOut(text), tokens) || tokens.empty())
        return std::nullopt;
    Evaluator<Exact> exact(tokens);
    mpq_class value;
    if (!exact.Evaluate(value) || exact.DividedByZero())
        return std::nullopt;
    switch (shape) {
    case NumberShape::Fraction:
        if (value.get_str().size() > ornex::limits::kExactDigits)
            return std::nullopt;
        return value.get_str();
    case NumberShape::Decimal:
        return ShowExact(value, false);
    case NumberShape::Percent: {
        std::string shown = ShowExact(value * 100, false);
        const std::size_t note = shown.find(' ');
        // The sign belongs to the number, not to the note behind it: 1/3 is shown as "33.33333333%
        // (rounded)".
        return note == std::string::npos ? shown + "%" : shown.insert(note, "%");
    }
    }
    return std::nullopt;
}

} // namespace answerd
