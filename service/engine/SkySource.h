// The planets (data/planets.tsv) and the chemical elements (the element table that Debian's
// libqalculate-data ships).
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace answerd {

struct PlanetFacts {
    std::string name;
    int order = 0;
    std::string diameterKm, distanceMillionKm, year, day, moons, portrait;
};

struct ElementFacts {
    std::string name;   // "Iron"
    std::string symbol; // "Fe"
    int number = 0;
    std::string weight;  // "196.966570(4)", "[1.00784, 1.00811]", "98"; may be empty
    std::string melting; // kelvin; may be empty
    std::string boiling; // kelvin; may be empty
};

// A common substance that is no element (data/substances.tsv): degrees Celsius as written,
// empty where it has no such point, and then a note on what it does instead.
struct SubstanceFacts {
    std::string name;
    std::string melting;
    std::string boiling;
    std::string note;
};

class SkySource {
public:
    bool Load(const std::string& planetsFile, const std::string& elementsFile, std::string& error);
    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    // substancesFile: data/substances.tsv.
    bool LoadSubstances(const std::string& substancesFile, std::string& error);
    Finding Answer(const Intent& intent) const;

    const std::vector<ElementFacts>& Elements() const { return m_elements; }

private:
    const PlanetFacts* Planet(std::string_view words) const;
    const ElementFacts* Element(std::string_view words) const;
    const ElementFacts* ElementBySymbol(std::string_view words) const;
    Finding PlanetAnswer(const Intent& intent) const;
    Finding BodyDistance(const Intent& intent) const;
    Finding ElementAnswer(const Intent& intent) const;
    Finding SubstanceAnswer(const Intent& intent, std::string_view words) const;

    std::vector<PlanetFacts> m_planets;
    std::vector<ElementFacts> m_elements;
    std::vector<SubstanceFacts> m_substances;
    std::unordered_map<std::string, std::size_t> m_substanceByName;
};

} // namespace answerd
