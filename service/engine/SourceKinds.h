// What one source of the answer engine answers: the kinds of question it takes, and the
// sentences (the composer's keys) its findings are worded by. The engine routes each kind to
// the sources that list it and refuses to start when a kind has none or a sentence is missing.
#pragma once

#include "Intent.h"

#include <string_view>
#include <vector>

namespace answerd {

// A kind of question and the source's turn at it: where several sources take one kind, the
// lower turn is asked first and the next one only when the first finds it is not its own
// ("population of X": a country first, then a city).
struct AskTurn {
    Ask ask;
    int turn = 0;
};

struct SourceKinds {
    std::string_view name; // for the start-up check's messages
    std::vector<AskTurn> asks;
    std::vector<std::string_view> sentences;
};

} // namespace answerd
