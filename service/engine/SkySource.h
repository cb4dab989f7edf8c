// The planets (data/planets.tsv) and the chemical elements (the element table that Debian's
// libqalculate-data ships).
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <string>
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

class SkySource {
public:
    bool Load(const std::string& planetsFile, const std::string& elementsFile, std::string& error);
    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent) const;

    const std::vector<ElementFacts>& Elements() const { return m_elements; }

private:
    const PlanetFacts* Planet(std::string_view words) const;
    const ElementFacts* Element(std::string_view words) const;
    const ElementFacts* ElementBySymbol(std::string_view words) const;
    Finding PlanetAnswer(const Intent& intent) const;
    Finding BodyDistance(const Intent& intent) const;
    Finding ElementAnswer(const Intent& intent) const;

    std::vector<PlanetFacts> m_planets;
    std::vector<ElementFacts> m_elements;
};

} // namespace answerd
