// Countries: names and codes from iso-codes, capitals and populations from data/countries.tsv,
// currency and main language of each territory from ICU's locale data.
#pragma once

#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace answerd {

struct Country {
    std::string code;    // ISO 3166-1 alpha-2: "FR"
    std::string name;    // as an answer shows it: "France", "the United States"
    std::string capital; // empty when the country file has none
    std::string capitalNote;
    long long population = 0; // 0: unknown
    std::string currency;     // "Euro"; empty when ICU has none
    std::string currencyCode; // "EUR"
    std::string language;     // "French"; empty when ICU has none
    double areaKm2 = 0;       // 0: unknown (data/country-areas.tsv)
    std::string continent;    // "AF", "AS", "EU", "NA", "OC", "SA"
    std::string alsoIn;       // the second continent of one that spans two
};

// A state of the United States (data/us-states.tsv): the names it shares with countries
// ("Georgia") are answered for both.
struct UsState {
    std::string name;    // "Georgia"
    std::string code;    // "GA"
    std::string capital; // "Atlanta"
};

class CountrySource {
public:
    // isoCodesDir: iso-codes' json folder; countriesFile: data/countries.tsv.
    bool Load(const std::string& isoCodesDir, const std::string& countriesFile, std::string& error);

    // The country a name means ("france", "usa", "the netherlands"), or null.
    const Country* Find(std::string_view words) const;
    const Country* ByCode(std::string_view code) const;
    // The country whose capital has this name, or null.
    const Country* ByCapital(std::string_view words) const;

    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    // areasFile: data/country-areas.tsv; after Load.
    bool LoadAreas(const std::string& areasFile, std::string& error);
    // statesFile: data/us-states.tsv.
    bool LoadStates(const std::string& statesFile, std::string& error);
    // The US state a name means ("georgia", "new york"), or null.
    const UsState* FindState(std::string_view words) const;

    Finding Answer(const Intent& intent) const;

    // Every name a question may use for a country, as its words ("viet nam"): the spelling
    // tolerance's own list of places.
    template <typename Each> void ForEachName(Each each) const {
        for (const auto& name : m_byName)
            each(name.first);
    }

    // "the United States" -> "The United States": for the start of a sentence.
    static std::string SentenceStart(std::string name);

private:
    // Areas and the largest or smallest countries (CountryAreas.cpp).
    Finding AreaAnswer(const Intent& intent) const;

    std::vector<Country> m_countries;
    std::unordered_map<std::string, std::size_t> m_byName;
    std::unordered_map<std::string, std::size_t> m_byCode;
    std::unordered_map<std::string, std::size_t> m_byCapital;
    std::vector<UsState> m_states;
    std::unordered_map<std::string, std::size_t> m_stateByName;
};

} // namespace answerd
