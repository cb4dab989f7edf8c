// What a source found for one reading of a question, before the composer words it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace answerd {

enum class Outcome {
    Answered, // values hold the answer
    Unknown,  // the reading is the source's, but the source does not know the answer
    NotMine,  // the slots are not of this source's kind: try the next reading
};

struct Finding {
    Outcome outcome = Outcome::NotMine;
    std::string_view form;           // which sentence of the composer says it
    std::vector<std::string> values; // the sentence's parts, UTF-8
    std::string_view source;         // the data the answer comes from, as shown on the page
};

inline Finding Answered(std::string_view form, std::vector<std::string> values,
                        std::string_view source) {
    return {Outcome::Answered, form, std::move(values), source};
}
inline Finding Unknown(std::string_view form, std::vector<std::string> values) {
    return {Outcome::Unknown, form, std::move(values), {}};
}
inline Finding NotMine() {
    return {};
}

// The names of the sources, as the page shows them.
inline constexpr std::string_view kWordNet = "WordNet 3.0";
inline constexpr std::string_view kGeoNames = "GeoNames";
inline constexpr std::string_view kCountryData = "ISO 3166 (iso-codes), Unicode CLDR (ICU)";
inline constexpr std::string_view kCapitalData = "CIA World Factbook, ISO 3166 (iso-codes)";
inline constexpr std::string_view kAreaData =
    "GeoNames country information (CIA World Factbook areas)";
inline constexpr std::string_view kStateData = "U.S. Census Bureau, the states' constitutions";
inline constexpr std::string_view kPopulationData =
    "UN World Population Prospects, national censuses";
inline constexpr std::string_view kQalculate = "Qalculate!";
inline constexpr std::string_view kTimeZones = "IANA time zone database";
inline constexpr std::string_view kSunData = "NOAA solar calculation, GeoNames";
inline constexpr std::string_view kCalendar = "Gregorian calendar";
inline constexpr std::string_view kPlanetData = "NASA planetary fact sheet";
inline constexpr std::string_view kElementData = "IUPAC periodic table";
inline constexpr std::string_view kSubstanceData = "CRC Handbook of Chemistry and Physics";
inline constexpr std::string_view kService = "ORNEX answer service";

} // namespace answerd
