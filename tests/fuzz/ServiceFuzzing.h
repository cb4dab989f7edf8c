// What the answer service's fuzz targets share: its knowledge loaded as on start, and one
// fixed moment to answer time questions from, so a run is the same however long it takes.
#pragma once

#include <ctime>

namespace fuzz {

// Loads the service's knowledge from the source tree's data/; aborts with the reason when it
// cannot, since every run after would test nothing.
void LoadServiceKnowledge(const char* target);

// 22 December 2026, 04:00, a Tuesday.
std::tm FixedNow();

} // namespace fuzz
