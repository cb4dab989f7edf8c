/*
 * Formats numbers for answer sentences and normalizes the numbers in a question. The three
 * formatting functions print plain digits first and then insert commas or trim zeros in the text.
 * ReadCommaNumbers walks the question, hands each run of digits that holds a comma to
 * CommaReading, and rebuilds the text from the results, with one report shared by all the runs.
 */
#include "NumberText.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace answerd {

std::string WithThousands(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    // Commas go in from the right, so the positions still to come do not shift: 2138551 becomes
    // 2138,551 and then 2,138,551.
    for (int pos = static_cast<int>(digits.size()) - 3; pos > 0; pos -= 3)
        digits.insert(static_cast<std::size_t>(pos), ",");
    return negative ? "-" + digits : digits;
}

std::string RoundedCount(long long value) {
    char buffer[64];
    if (value >= 1000000000LL) {
        std::snprintf(buffer, sizeof buffer, "about %.2f billion", value / 1e9);
    } else if (value >= 1000000) {
        std::snprintf(buffer, sizeof buffer, "about %.1f million", value / 1e6);
    } else {
        // Counts below a million are not rounded, and negative ones of any size end here too.
        return "about " + WithThousands(value);
    }
    std::string text = buffer;
    // "68.0 million" -> "68 million", "1.40 billion" -> "1.4 billion"
    const std::size_t space = text.rfind(' ');
    std::size_t end = space;
    while (end > 0 && text[end - 1] == '0')
        --end;
    if (end > 0 && text[end - 1] == '.')
        --end;
    if (text.find('.') < space)
        text.erase(end, space - end);
    return text;
}

std::string FixedWithThousands(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
    std::string text = buffer;
    // With no decimals there is no point, and the whole text is the integer part.
    const std::size_t dot = std::min(text.find('.'), text.size());
    for (int pos = static_cast<int>(dot) - 3; pos > 0; pos -= 3)
        text.insert(static_cast<std::size_t>(pos), ",");
    // The digits were made from the absolute value, so the sign is added last, and only if a
    // nonzero digit is left: -0.4 with 0 decimals gives "0", not "-0".
    return (value < 0 && text.find_first_not_of("0.,") != std::string::npos ? "-" : "") + text;
}

namespace {

bool IsDigitChar(char c) {
    return c >= '0' && c <= '9';
}

bool AllDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// How one run of digits, commas and points reads; empty when it is no number.
std::string CommaReading(std::string_view run, CommaNumbers& report) {
    std::vector<std::string_view> groups;
    for (std::size_t start = 0;;) {
        const std::size_t comma = run.find(',', start);
        groups.push_back(run.substr(start, comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    const std::string_view last = groups.back();
    const std::size_t point = last.find('.');
    const std::string_view lastWhole = last.substr(0, point);
    // A point before the last comma, as in "1.234,56", rules out grouping. The decimal reading
    // fails as well, since "1.234" is not all digits, and the run is returned as written.
    const bool pointElsewhere = run.find('.') < run.size() - last.size();
    // The first group has one to three digits and no leading zero, which is why "0,375" can only
    // be a decimal. The last has three digits, with an optional fraction after them.
    bool thousands = !pointElsewhere && groups.front().size() <= 3 && AllDigits(groups.front()) &&
                     groups.front()[0] != '0' && lastWhole.size() == 3 && AllDigits(lastWhole) &&
                     (point == std::string_view::npos || AllDigits(last.substr(point + 1)));
    for (std::size_t i = 1; thousands && i + 1 < groups.size(); ++i)
        thousands = groups[i].size() == 3 && AllDigits(groups[i]);
    const bool decimal = groups.size() == 2 && AllDigits(groups[0]) && AllDigits(groups[1]);
    std::string grouped;
    for (std::string_view g : groups)
        grouped += g;
    const std::string pointed = std::string(groups.front()) + "." + std::string(last);
    if (thousands && decimal && groups[1] != "000") {
        // Only the first ambiguous number is reported; later ones are still left as written.
        if (!report.ambiguous) {
            report = {true, std::string(run), grouped, pointed};
        }
        return std::string(run);
    }
    if (thousands)
        return grouped;
    if (decimal)
        return pointed;
    // Neither reading fits, as with "1,2,3".
    return std::string(run);
}

} // namespace

CommaNumbers ReadCommaNumbers(std::string& text) {
    CommaNumbers report;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigitChar(text[i])) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < text.size() &&
               (IsDigitChar(text[end]) || text[end] == ',' || text[end] == '.'))
            ++end;
        // A comma or point after the number is punctuation: "2, 3".
        std::size_t numberEnd = end;
        // This stops at the latest after the first character, which is a digit, so the run is
        // never empty.
        while (numberEnd > i && !IsDigitChar(text[numberEnd - 1]))
            --numberEnd;
        const std::string_view run(text.data() + i, numberEnd - i);
        out +=
            run.find(',') == std::string_view::npos ? std::string(run) : CommaReading(run, report);
        out.append(text, numberEnd, end - numberEnd);
        i = end;
    }
    // The runs are views into text, so it is replaced only after the loop.
    text = std::move(out);
    return report;
}

} // namespace answerd
