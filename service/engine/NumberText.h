// Numbers as questions write them and as answer sentences show them.
#pragma once

#include <string>

namespace answerd {

// 2138551 -> "2,138,551"
std::string WithThousands(long long value);
// 68200000 -> "about 68.2 million", 800 -> "about 800"
std::string RoundedCount(long long value);
// 1234.56 with 0 decimals -> "1,235"
std::string FixedWithThousands(double value, int decimals);

// A number written with a comma that may be a decimal comma or a thousands separator.
struct CommaNumbers {
    bool ambiguous = false; // "1,234": 1234 or 1.234
    std::string written;    // the first ambiguous number as written
    std::string thousands;  // its reading with the comma as a separator: "1234"
    std::string decimal;    // its reading with a decimal comma: "1.234"
};

// Rewrites the numbers in text that hold commas to plain digits with a decimal point:
// "1,000,000" and "12,345.6" are grouped digits, "2,5" and "0,375" decimal commas, and
// "1,000" is a thousand (no one writes a decimal ",000"). A number both readings fit
// ("1,234") is left as written and reported.
CommaNumbers ReadCommaNumbers(std::string& text);

} // namespace answerd
