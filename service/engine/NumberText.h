// Numbers written for answer sentences.
#pragma once

#include <string>

namespace answerd {

// 2138551 -> "2,138,551"
std::string WithThousands(long long value);
// 68200000 -> "about 68.2 million", 800 -> "about 800"
std::string RoundedCount(long long value);
// 1234.56 with 0 decimals -> "1,235"
std::string FixedWithThousands(double value, int decimals);

} // namespace answerd
