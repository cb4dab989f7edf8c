/*
 * Sets up what a run needs before its first input: loaded knowledge and a constant clock value.
 */
#include "ServiceFuzzing.h"

#include "KnowledgeBase.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

void LoadServiceKnowledge(const char* target) {
    answerd::KnowledgeOptions options;
    options.dataDir = ORNEX_DATA_DIR;
    std::string error;
    if (!answerd::LoadKnowledge(options, error)) {
        std::fprintf(stderr, "%s: %s\n", target, error.c_str());
        std::abort();
    }
}

std::tm FixedNow() {
    std::tm now{};
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 22;
    now.tm_hour = 4;
    now.tm_wday = 2;
    // Days count from 0: 334 before December plus 21 make 355, filled in by hand.
    now.tm_yday = 355;
    return now;
}

} // namespace fuzz
