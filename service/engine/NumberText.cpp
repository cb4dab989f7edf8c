#include "NumberText.h"

#include <cmath>
#include <cstdio>

namespace answerd {

std::string WithThousands(long long value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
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
    const std::size_t dot = std::min(text.find('.'), text.size());
    for (int pos = static_cast<int>(dot) - 3; pos > 0; pos -= 3)
        text.insert(static_cast<std::size_t>(pos), ",");
    return (value < 0 && text.find_first_not_of("0.,") != std::string::npos ? "-" : "") + text;
}

} // namespace answerd
