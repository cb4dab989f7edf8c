// The countries' areas, and the largest, smallest or most populous countries of the world or
// of a continent.
#include "CountrySource.h"

#include "DataFiles.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace answerd {

namespace {

// The square of the international mile, 1.609344 km. An area in square kilometres is divided by it
// to give square miles: 100 km² is about 38.61.
constexpr double kSquareKmPerSquareMile = 2.589988110336;

// Ties three spellings of a continent together: the code the areas table uses, the words a
// question uses and the name an answer uses.
struct Continent {
    std::string_view code;
    std::string_view key;  // as a question names it
    std::string_view name; // as an answer says it
};
// Codes may repeat, keys may not. Both "SA" rows carry the same name, so it does not matter which
// of them a search by code meets first. A further reading of a continent needs only another row
// with the code and name of the existing one.
constexpr std::array<Continent, 7> kContinents = {{
    {"AF", "africa", "Africa"},
    {"AS", "asia", "Asia"},
    {"EU", "europe", "Europe"},
    {"NA", "north america", "North America"},
    {"OC", "oceania", "Oceania"},
    {"SA", "south america", "South America"},
    {"SA", "latin america", "South America"}, // a reading: said back as South America
}};

// A code that the table lacks comes back unchanged, so the answer would then show the bare code.
// In that case the result points into the caller's string and must not outlive it.
std::string_view ContinentName(std::string_view code) {
    for (const Continent& c : kContinents) {
        if (c.code == code)
            return c.name;
    }
    return code;
}

// "17,100,000", "0.44", "692.7"
std::string AreaNumber(double value) {
    // From 100 up the fraction no longer matters and the number is rounded to a whole one. Below
    // that two decimals are kept, so that very small countries do not come out as 0.
    if (value >= 100)
        return WithThousands(std::llround(value));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    // Drops zeros that say nothing: "2.50" becomes "2.5". The decimal point stops the loop, so
    // "20.00" shrinks to "20." and not to "2"; the step after it then takes the point away.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Each of the two numbers picks its own format: 100 km² gives "100 km² (38.61 square miles)". The
// two escaped bytes are the UTF-8 form of the raised 2.
std::string AreaText(double km2) {
    return AreaNumber(km2) + " km\xC2\xB2 (" + AreaNumber(km2 / kSquareKmPerSquareMile) +
           " square miles)";
}

// "largest", "second biggest", "3rd smallest", "most populous": the rank from 1 and the order.
struct Superlative {
    int rank = 0; // 0: no superlative
    bool byPopulation = false;
    bool ascending = false;
    std::string said; // "second largest"
};

// Takes an ordinal off the front, then requires the rest to be exactly one of the known phrases.
// "second biggest" gives rank 2 and is said back as "second largest". With populationAsked,
// "largest" and "smallest" rank by people instead of area.
Superlative ReadSuperlative(std::string_view words, bool populationAsked) {
    static constexpr std::array<std::string_view, 10> ordinals = {
        "first", "second",  "third",  "fourth", "fifth",
        "sixth", "seventh", "eighth", "ninth",  "tenth"};
    static constexpr std::array<std::string_view, 10> numbered = {
        "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th", "9th", "10th"};
    Superlative s;
    int rank = 1;
    for (std::size_t i = 0; i < ordinals.size(); ++i) {
        for (std::string_view ordinal : {ordinals[i], numbered[i]}) {
            // The length test must come first, since the character after the ordinal is read next.
            // Requiring a space there keeps a longer word from being cut in two.
            if (words.size() > ordinal.size() && words.substr(0, ordinal.size()) == ordinal &&
                words[ordinal.size()] == ' ') {
                rank = static_cast<int>(i) + 1;
                words.remove_prefix(ordinal.size() + 1);
            }
        }
    }
    if (words == "largest" || words == "biggest") {
        s.byPopulation = populationAsked;
    } else if (words == "smallest") {
        s.byPopulation = populationAsked;
        s.ascending = true;
    } else if (words == "most populous" || words == "most populated") {
        s.byPopulation = true;
    } else if (words == "least populous" || words == "least populated") {
        s.byPopulation = true;
        s.ascending = true;
    } else {
        // Still has rank 0, which tells AreaAnswer that the words were no superlative, even if an
        // ordinal was read.
        return s;
    }
    s.rank = rank;
    // Built from the flags and not from the question's words, so synonyms come out alike. Rank 1
    // gets no ordinal: "largest", not "first largest".
    s.said = (rank > 1 ? std::string(ordinals[static_cast<std::size_t>(rank - 1)]) + " " : "") +
             std::string(s.byPopulation ? (s.ascending ? "least populous" : "most populous")
                                        : (s.ascending ? "smallest" : "largest"));
    return s;
}

} // namespace

// Must run after Load, because it only fills in countries that are already there and treats an
// unknown code as an error. The fields are code, area in km², continent and, if present, a second
// continent. It stops at the first bad row, and the rows before it keep what they were given.
bool CountrySource::LoadAreas(const std::string& areasFile, std::string& error) {
    const auto text = ReadWholeFile(areasFile);
    if (!text) {
        error = "cannot read " + areasFile;
        return false;
    }
    for (const auto& row : ReadTable(*text)) {
        // An empty row counts as not found, so its missing first field is never read.
        const auto found = row.empty() ? m_byCode.end() : m_byCode.find(row[0]);
        // atof gives 0 for text that is no number, so an unreadable area is refused together with
        // a zero or negative one.
        if (row.size() < 3 || found == m_byCode.end() || std::atof(row[1].c_str()) <= 0) {
            error = areasFile + ": a row with an unknown code, no area or too few fields: " +
                    (row.empty() ? std::string() : row[0]);
            return false;
        }
        Country& country = m_countries[found->second];
        country.areaKm2 = std::atof(row[1].c_str());
        country.continent = row[2];
        if (row.size() > 3)
            country.alsoIn = row[3];
    }
    return true;
}

Finding CountrySource::AreaAnswer(const Intent& intent) const {
    if (intent.ask == Ask::CountryArea) {
        // "area of germany in square miles": both units are said anyway.
        std::string_view words = intent.a;
        // The comparison is strictly longer, so a question made up of nothing but a unit is not
        // cut down to an empty name.
        for (std::string_view unit :
             {" in square miles", " in square kilometers", " in square kilometres", " in sq km",
              " in km2", " in sq miles"}) {
            if (words.size() > unit.size() && words.substr(words.size() - unit.size()) == unit)
                words.remove_suffix(unit.size());
        }
        const Country* country = Find(words);
        if (!country || country->areaKm2 <= 0)
            return NotMine(); // perhaps a planet or a city
        return Answered("country.area",
                        {SentenceStart(country->name), AreaNumber(country->areaKm2),
                         AreaNumber(country->areaKm2 / kSquareKmPerSquareMile)},
                        kAreaData);
    }
    // "which country has the most people": the form says it all.
    const bool mostPeople = intent.form.find("most people") != std::string_view::npos ||
                            intent.form.find("most people|inhabitants") != std::string_view::npos;
    const bool fewestPeople = intent.form.find("fewest") != std::string_view::npos;
    // When the form already states the superlative, it replaces the intent's first value. "Most"
    // is tested before "fewest".
    const std::string words = mostPeople     ? "most populous"
                              : fewestPeople ? "least populous"
                                             : intent.a;
    const Superlative s =
        ReadSuperlative(words, intent.form.find("population") != std::string_view::npos);
    if (s.rank == 0)
        return NotMine();
    std::string_view region;
    std::string where = " in the world";
    if (!intent.b.empty()) {
        for (const Continent& c : kContinents) {
            if (intent.b == c.key) {
                region = c.code;
                where = " in " + std::string(c.name);
            }
        }
        // A region was asked for but is no known continent. Going on would give the world's answer
        // to a question about somewhere else.
        if (region.empty())
            return NotMine();
    }
    // Lists the countries of the region, best rank first. With whollyIn false a country counts for
    // both of its continents; with true only those that have no second one remain. An empty region
    // means the whole world.
    const auto ranked = [&](bool whollyIn) {
        std::vector<const Country*> list;
        for (const Country& c : m_countries) {
            const bool inRegion =
                region.empty() || (whollyIn ? c.continent == region && c.alsoIn.empty()
                                            : c.continent == region || c.alsoIn == region);
            // Two-letter codes are whole countries. Parts such as "GB-ENG" are left out, or their
            // land and people would compete with the country that contains them. Countries without
            // the measure are skipped, so that an unknown 0 does not win "smallest".
            if (c.code.size() == 2 && inRegion &&
                (s.byPopulation ? c.population > 0 : c.areaKm2 > 0))
                list.push_back(&c);
        }
        std::sort(list.begin(), list.end(), [&](const Country* x, const Country* y) {
            const double a = s.byPopulation ? static_cast<double>(x->population) : x->areaKm2;
            const double b = s.byPopulation ? static_cast<double>(y->population) : y->areaKm2;
            return s.ascending ? a < b : a > b;
        });
        return list;
    };
    const std::vector<const Country*> list = ranked(false);
    // Ranks count from 1, so this also covers an empty list and keeps the index below in range.
    if (static_cast<std::size_t>(s.rank) > list.size())
        return NotMine();
    const Country& country = *list[static_cast<std::size_t>(s.rank - 1)];
    const auto measure = [&](const Country& c) {
        return s.byPopulation ? RoundedCount(c.population) + " people" : AreaText(c.areaKm2);
    };
    const std::string_view source = s.byPopulation ? kPopulationData : kAreaData;
    const bool spans = !region.empty() && !country.alsoIn.empty();
    if (spans) {
        // The continent that was not asked about. For a country with continent EU and alsoIn AS, a
        // question about Asia gives EU here and a question about Europe gives AS.
        const std::string_view other =
            country.continent == region ? country.alsoIn : std::string_view(country.continent);
        const std::vector<const Country*> wholly = ranked(true);
        // Takes the same rank among the countries that lie wholly in the region, so the user gets
        // both readings. If that shorter list does not reach the rank, the plain sentence below is
        // used.
        if (static_cast<std::size_t>(s.rank) <= wholly.size()) {
            const Country& inside = *wholly[static_cast<std::size_t>(s.rank - 1)];
            return Answered("country.superlative.spans",
                            {SentenceStart(country.name), s.said, where, measure(country),
                             std::string(ContinentName(other)), std::string(ContinentName(region)),
                             inside.name,
                             s.byPopulation ? RoundedCount(inside.population) + " people"
                                            : AreaNumber(inside.areaKm2) + " km\xC2\xB2"},
                            source);
        }
    }
    return Answered("country.superlative",
                    {SentenceStart(country.name), s.said, where, measure(country)}, source);
}

} // namespace answerd
