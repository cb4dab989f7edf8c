#include "Arithmetic.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace answerd {

namespace {

struct Token {
    enum Kind { Number, Operator, Open, Close } kind;
    std::string text;
    long double number = 0;
};

// Deep nesting is refused rather than recursed into: the question comes from the network.
constexpr int kMaxDepth = 64;
constexpr std::size_t kMaxTokens = 1000;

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
            if (dots > 1 || digits == 0)
                return false;
            Token token{Token::Number, std::string(text.substr(i, end - i))};
            token.number = std::strtold(token.text.c_str(), nullptr);
            tokens.push_back(token);
            i = end;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '^') {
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

// Recursive descent over: sum := product (("+"|"-") product)*, product := power (("*"|"/")
// power)*, power := unary ("^" power)?, unary := ("-"|"+") unary | atom,
// atom := number | "(" sum ")".
class Evaluator {
public:
    explicit Evaluator(const std::vector<Token>& tokens) : m_tokens(tokens) {}

    bool Evaluate(long double& value) {
        if (!Sum(value, 0))
            return false;
        return m_pos == m_tokens.size();
    }

    bool DividedByZero() const { return m_dividedByZero; }

private:
    bool PeekOperator(const char* ops) const {
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Operator)
            return false;
        for (const char* op = ops; *op; ++op) {
            if (m_tokens[m_pos].text[0] == *op)
                return true;
        }
        return false;
    }

    bool Sum(long double& value, int depth) {
        if (!Product(value, depth))
            return false;
        while (PeekOperator("+-")) {
            const char op = m_tokens[m_pos++].text[0];
            long double rhs = 0;
            if (!Product(rhs, depth))
                return false;
            value = op == '+' ? value + rhs : value - rhs;
        }
        return true;
    }

    bool Product(long double& value, int depth) {
        if (!Power(value, depth))
            return false;
        while (PeekOperator("*/")) {
            const char op = m_tokens[m_pos++].text[0];
            long double rhs = 0;
            if (!Power(rhs, depth))
                return false;
            if (op == '/' && rhs == 0) {
                m_dividedByZero = true;
                value = 0;
            } else {
                value = op == '*' ? value * rhs : value / rhs;
            }
        }
        return true;
    }

    bool Power(long double& value, int depth) {
        if (!Unary(value, depth))
            return false;
        if (PeekOperator("^")) {
            ++m_pos;
            if (depth >= kMaxDepth)
                return false;
            long double exponent = 0;
            if (!Power(exponent, depth + 1))
                return false;
            value = std::pow(value, exponent);
        }
        return true;
    }

    bool Unary(long double& value, int depth) {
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
        return Atom(value, depth);
    }

    bool Atom(long double& value, int depth) {
        if (m_pos >= m_tokens.size())
            return false;
        const Token& token = m_tokens[m_pos];
        if (token.kind == Token::Number) {
            value = token.number;
            ++m_pos;
            return true;
        }
        if (token.kind != Token::Open)
            return false;
        ++m_pos;
        if (!Sum(value, depth + 1))
            return false;
        if (m_pos >= m_tokens.size() || m_tokens[m_pos].kind != Token::Close)
            return false;
        ++m_pos;
        return true;
    }

    const std::vector<Token>& m_tokens;
    std::size_t m_pos = 0;
    bool m_dividedByZero = false;
};

// "12 * 7", "-3 + (2 * 4)": binary operators spaced, unary signs and parentheses tight.
std::string ShowExpression(const std::vector<Token>& tokens) {
    std::string out;
    bool operandExpected = true;
    for (const Token& token : tokens) {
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

std::string ShowNumber(long double value) {
    char buffer[64];
    if (value == std::floor(value) && std::fabs(value) < 1e18L)
        std::snprintf(buffer, sizeof buffer, "%.0Lf", value == 0 ? 0.0L : value);
    else
        std::snprintf(buffer, sizeof buffer, "%.10Lg", value);
    return buffer;
}

} // namespace

std::optional<ArithmeticResult> EvaluateArithmetic(std::string_view text) {
    while (!text.empty() && (text.back() == '=' || text.back() == ' '))
        text.remove_suffix(1);
    const std::string spelled = SpellOperatorsOut(text);
    std::vector<Token> tokens;
    if (!Tokenize(spelled, tokens) || tokens.empty())
        return std::nullopt;
    bool hasOperator = false;
    for (const Token& token : tokens)
        hasOperator = hasOperator || token.kind == Token::Operator;
    if (!hasOperator)
        return std::nullopt;

    Evaluator evaluator(tokens);
    long double value = 0;
    if (!evaluator.Evaluate(value))
        return std::nullopt;

    ArithmeticResult result;
    result.expression = ShowExpression(tokens);
    if (evaluator.DividedByZero())
        result.error =
            "Division by zero is not defined, so " + result.expression + " has no value.";
    else if (std::isnan(value))
        result.error = result.expression + " has no real number as its value.";
    else if (!std::isfinite(value))
        result.error = "The value of " + result.expression + " is too large for me.";
    else
        result.value = ShowNumber(value);
    return result;
}

} // namespace answerd
