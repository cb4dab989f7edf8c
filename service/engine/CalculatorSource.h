// Arithmetic, units and physical constants. Plain arithmetic is worked out exactly by the
// service's own evaluator; functions, unit conversions and constants by libqalculate, with
// its definitions loaded once at start and no exchange rates, so it never goes to the network.
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <string>

namespace answerd {

class CalculatorSource {
public:
    CalculatorSource();
    ~CalculatorSource();
    CalculatorSource(const CalculatorSource&) = delete;
    CalculatorSource& operator=(const CalculatorSource&) = delete;

    bool Load(std::string& error);
    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent) const;

private:
    Finding Compute(const Intent& intent) const;

    struct State;
    State* m_state = nullptr; // owned; the calculator is one per process
};

} // namespace answerd
