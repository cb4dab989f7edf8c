// The facts the answer service knows: countries and their capitals, the planets, and a set of
// chemical elements. Names are lower-case where they are matched and capitalised where shown.
#pragma once

#include <string_view>
#include <vector>

namespace answerd {

struct Country {
    std::string_view name;                   // as shown: "France"
    std::string_view capital;                // as shown: "Paris"
    std::vector<std::string_view> spellings; // lower-case names a question may use
};

struct Planet {
    std::string_view name; // as shown: "Mars"
    int order;             // from the Sun, 1 to 8
    int diameterKm;
    double distanceAu;         // mean distance from the Sun
    std::string_view year;     // time of one orbit: "687 days"
    std::string_view portrait; // one sentence that says what the planet is known for
};

struct Element {
    std::string_view name;   // as shown: "Iron"
    std::string_view symbol; // as written: "Fe"
    int atomicNumber;
    std::vector<std::string_view> spellings; // lower-case names a question may use
};

const std::vector<Country>& countries();
const std::vector<Planet>& planets(); // in order from the Sun
const std::vector<Element>& elements();

} // namespace answerd
