// Cities of the world with more than 15,000 people, from the GeoNames data that
// libgeonames carries: where a city is, its people, its time zone and coordinates.
#pragma once

#include "CountrySource.h"
#include "Finding.h"
#include "Intent.h"
#include "SourceKinds.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace answerd {

struct City {
    std::string name;  // "São Paulo"
    std::string state; // "São Paulo", may be empty
    std::string countryCode;
    std::string countryName; // GeoNames' own name of the country
    std::string timeZone;    // IANA name: "America/Sao_Paulo"
    double latitude = 0;
    double longitude = 0;
    long long population = 0;
};

// The city a name means, or why there is none.
struct CityLookup {
    const City* city = nullptr;            // set when the name is sure
    std::vector<const City*> alternatives; // set when the name is shared and unsure
};

class CitySource {
public:
    bool Load(const CountrySource& countries, std::string& error);

    // "paris", "paris france", "paris, texas", "springfield illinois".
    CityLookup Find(std::string_view words) const;
    // The most populous city of a country code.
    const City* LargestOf(std::string_view countryCode) const;

    // "Paris, France", "Springfield, Illinois, the United States": the region is named when
    // withState is set or another city has the same name.
    std::string PlaceName(const City& city, bool withState) const;

    // The kinds of question this source answers and the sentences its findings name.
    static const SourceKinds& Kinds();

    Finding Answer(const Intent& intent) const;

    // Every city name as its words ("sao paulo"), with the city's people.
    template <typename Each> void ForEachName(Each each) const {
        for (const auto& name : m_byName)
            each(name.first, m_cities[name.second].population);
    }

    // A place for a time question: a city, or a country's capital.
    CityLookup FindPlace(std::string_view words) const;

    const CountrySource& Countries() const { return *m_countries; }

private:
    const CountrySource* m_countries = nullptr;
    std::vector<City> m_cities;
    std::unordered_multimap<std::string, std::size_t> m_byName; // most populous first
    std::unordered_map<std::string, std::size_t> m_largest;     // by country code
};

// Great-circle distance in kilometres on a sphere of the Earth's mean radius.
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2);

} // namespace answerd
