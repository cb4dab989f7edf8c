/*
 * Answers questions about where a city is, its population, its time zone, the distance between two
 * places and the largest city of a country, from the GeoNames data in libgeonames. Load must run
 * first: it copies the cities into a vector and builds indexes over it by name key and by country
 * code. Lookups hand out pointers into that vector, so it must not change afterwards. Answer
 * dispatches on the question, resolves names through Find or FindPlace, and gets back one clear
 * city, a list of rivals to ask about, or nothing.
 */
#include "CitySource.h"

#include "Composer.h"
#include "NumberText.h"
#include "Words.h"
#include "core/Limits.h"

#include <algorithm>
#include <cmath>
#include <geonames/geonames.h>

namespace answerd {

namespace {

constexpr double kEarthRadiusKm = 6371.0088; // mean radius (IUGG)
constexpr double kKmPerMile = 1.609344;
// When the city figures were taken: the GeoNames dump that Debian's libgeonames 0.3.0 carries
// (its changelog: "Update data (03-04-2022)"). A city's figure may be older than the dump.
constexpr std::string_view kCityFiguresAsOf = "GeoNames, data of March 2022";

// The stable sort leaves cities of equal population in the order they came, so the same question
// gets the same order each time.
std::vector<const City*> MostPopulousFirst(std::vector<const City*> cities) {
    std::stable_sort(cities.begin(), cities.end(),
                     [](const City* a, const City* b) { return a->population > b->population; });
    return cities;
}

// Fills either city or alternatives, never both; with no candidates both stay empty. Callers rely
// on this to tell an answer from an ambiguity.
CityLookup Resolve(std::vector<const City*> candidates) {
    CityLookup lookup;
    if (candidates.empty())
        return lookup;
    candidates = MostPopulousFirst(std::move(candidates));
    // A single candidate wins outright. Otherwise the largest must have at least kCityDominance
    // times the population of the second; comparing with the second is enough because the list is
    // sorted.
    if (candidates.size() == 1 ||
        static_cast<double>(candidates[0]->population) >=
            ornex::limits::kCityDominance * static_cast<double>(candidates[1]->population)) {
        lookup.city = candidates[0];
        return lookup;
    }
    // The min matters: a bare resize to the limit would pad a shorter list with null pointers.
    candidates.resize(std::min(candidates.size(), ornex::limits::kCitiesListed));
    lookup.alternatives = std::move(candidates);
    return lookup;
}

} // namespace

// Haversine formula on a sphere, taking degrees and giving kilometres. One degree of longitude
// along the equator comes to about 111.2 km.
double GreatCircleKm(double lat1, double lon1, double lat2, double lon2) {
    constexpr double toRadians = 3.14159265358979323846 / 180.0;
    const double dLat = (lat2 - lat1) * toRadians;
    const double dLon = (lon2 - lon1) * toRadians;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(lat1 * toRadians) * std::cos(lat2 * toRadians) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    // Rounding can push the root slightly above 1 for opposite points of the globe, where asin
    // would return NaN, hence the cap.
    return 2 * kEarthRadiusKm * std::asin(std::min(1.0, std::sqrt(h)));
}

// Keeps a pointer to countries, which must therefore outlive this object. Returns false with error
// set when the library offers no cities.
bool CitySource::Load(const CountrySource& countries, std::string& error) {
    m_countries = &countries;
    const gint count = geonames_get_n_cities();
    if (count <= 0) {
        error = "libgeonames holds no cities";
        return false;
    }
    m_cities.reserve(static_cast<std::size_t>(count));
    for (gint i = 0; i < count; ++i) {
        GeonamesCity* raw = geonames_get_city(i);
        if (!raw)
            continue;
        City city;
        city.name = geonames_city_get_name(raw);
        city.state = geonames_city_get_state(raw);
        city.countryCode = geonames_city_get_country_code(raw);
        city.countryName = geonames_city_get_country(raw);
        city.timeZone = geonames_city_get_timezone(raw);
        city.latitude = geonames_city_get_latitude(raw);
        city.longitude = geonames_city_get_longitude(raw);
        city.population = geonames_city_get_population(raw);
        // The record is released only once its fields have been read.
        geonames_city_free(raw);
        m_cities.push_back(std::move(city));
    }
    // Indexing works on positions in m_cities, which can differ from the library's own numbers
    // because null records were skipped.
    for (std::size_t i = 0; i < m_cities.size(); ++i) {
        const City& city = m_cities[i];
        const std::string key = NameKey(city.name);
        m_byName.emplace(key, i);
        // "St John's" and "Saint John's", "St Petersburg" and "Saint Petersburg".
        if (key.rfind("st ", 0) == 0)
            m_byName.emplace("saint " + key.substr(3), i);
        else if (key.rfind("saint ", 0) == 0)
            m_byName.emplace("st " + key.substr(6), i);
        // Names GeoNames spells otherwise than a question would.
        static constexpr std::pair<std::string_view, std::string_view> otherNames[] = {
            {"nur-sultan", "astana"}, // the name of Kazakhstan's capital from 2019 to 2022
            {"yaren district", "yaren"},
        };
        // The other name is an additional entry, so the city is still found under its GeoNames
        // name too.
        for (const auto& [geonames, asked] : otherNames) {
            if (key == geonames)
                m_byName.emplace(std::string(asked), i);
        }
        auto largest = m_largest.find(city.countryCode);
        if (largest == m_largest.end())
            m_largest.emplace(city.countryCode, i);
        else if (m_cities[largest->second].population < city.population)
            largest->second = i;
    }
    return true;
}

// Expects words already in the form NameKey produces, since the index is searched with them as
// they are. Tries the whole text as a name first, then without a trailing "city", then as a name
// followed by a country or state.
CityLookup CitySource::Find(std::string_view words) const {
    std::string key(words);
    if (key.size() > 5 && key.compare(0, 5, "city ") == 0)
        key.erase(0, 5);
    std::vector<const City*> candidates;
    const auto range = m_byName.equal_range(key);
    for (auto it = range.first; it != range.second; ++it)
        candidates.push_back(&m_cities[it->second]);
    if (!candidates.empty())
        return Resolve(std::move(candidates));
    // "new york city" is GeoNames' "New York".
    if (key.size() > 5 && key.compare(key.size() - 5, 5, " city") == 0)
        return Find(key.substr(0, key.size() - 5));

    // "paris france", "paris texas": a city name, then its country or state.
    for (std::size_t space = key.find(' '); space != std::string::npos;
         space = key.find(' ', space + 1)) {
        // The split moves right one space at a time: "new york united states" is tried as "new"
        // with "york united states", then as "new york" with "united states". The first split with
        // a match ends the search.
        const std::string name = key.substr(0, space);
        const std::string qualifier = key.substr(space + 1);
        const Country* country = m_countries ? m_countries->Find(qualifier) : nullptr;
        std::vector<const City*> matching;
        const auto named = m_byName.equal_range(name);
        for (auto it = named.first; it != named.second; ++it) {
            const City& city = m_cities[it->second];
            // The state need only begin with the qualifier, so a shortened state name matches as
            // well, while a country must be one that m_countries finds.
            if ((country && city.countryCode == country->code) ||
                (!city.state.empty() && NameKey(city.state).rfind(qualifier, 0) == 0))
                matching.push_back(&city);
        }
        if (!matching.empty())
            return Resolve(std::move(matching));
    }
    return {};
}

CityLookup CitySource::FindPlace(std::string_view words) const {
    // A country stands for its capital: "time in armenia" is not the Colombian city Armenia.
    if (const Country* country = m_countries ? m_countries->Find(words) : nullptr) {
        // Adding the country's name keeps namesakes of the capital elsewhere out of the
        // candidates. If the capital is missing or ambiguous the result is empty, with no fall
        // back to a city called like the country.
        const CityLookup capital = Find(NameKey(country->capital) + " " + NameKey(country->name));
        if (capital.city)
            return capital;
        return {};
    }
    return Find(words);
}

// Returns null when no city is known for the code. A tie in population keeps the city loaded
// first.
const City* CitySource::LargestOf(std::string_view countryCode) const {
    // "GB-SCT": the largest city of the whole whose region is that part.
    if (countryCode.size() > 3 && countryCode[2] == '-' && m_countries) {
        // Parts of a country have no entry of their own in m_largest, so all cities are scanned,
        // matching the first two letters as country and the part's name as state.
        const Country* part = m_countries->ByCode(countryCode);
        const City* best = nullptr;
        for (const City& city : m_cities) {
            if (part && city.countryCode == countryCode.substr(0, 2) &&
                NameKey(city.state) == NameKey(part->name) &&
                (!best || city.population > best->population))
                best = &city;
        }
        return best;
    }
    const auto found = m_largest.find(std::string(countryCode));
    return found == m_largest.end() ? nullptr : &m_cities[found->second];
}

std::string CitySource::PlaceName(const City& city, bool withState) const {
    const Country* country = m_countries ? m_countries->ByCode(city.countryCode) : nullptr;
    std::string name = city.name;
    // Where another city has the same name, its region tells them apart ("Portland, Oregon").
    const bool shared = m_byName.count(NameKey(city.name)) > 1;
    // A region named like its city is left out, as it would only repeat the word.
    if ((withState || shared) && !city.state.empty() && city.state != city.name)
        name += ", " + city.state;
    name += ", ";
    name += country ? country->name : city.countryName;
    return name;
}

namespace {

// Semicolons separate the entries because each name contains commas itself: three cities read "A;
// B or C".
std::string ListOf(const CitySource& source, const std::vector<const City*>& cities) {
    std::string list;
    for (std::size_t i = 0; i < cities.size(); ++i) {
        if (i > 0)
            list += i + 1 == cities.size() ? " or " : "; ";
        list += source.PlaceName(*cities[i], true);
    }
    return list;
}

} // namespace

Finding CitySource::Answer(const Intent& intent) const {
    switch (intent.ask) {
    case Ask::WhereIs:
    case Ask::PopulationOf:
    case Ask::TimeZoneOf: {
        // A country's name is no city's, unless the country is a city too (Singapore).
        if (const Country* country = m_countries ? m_countries->Find(intent.a) : nullptr) {
            // "singapore" passes, since the capital found lies in that country and has the same
            // name key. "france" leads to Paris, whose key differs, so the question is declined.
            const CityLookup same = Find(NameKey(country->capital));
            if (!same.city || same.city->countryCode != country->code ||
                NameKey(same.city->name) != intent.a)
                return NotMine();
        }
        const CityLookup lookup = Find(intent.a);
        if (!lookup.alternatives.empty())
            return Unknown("city.which",
                           {lookup.alternatives.front()->name, ListOf(*this, lookup.alternatives)});
        if (!lookup.city)
            return NotMine();
        const City& city = *lookup.city;
        if (intent.ask == Ask::WhereIs) {
            // PlaceName begins with the city's name and ", ", so cutting the name's length plus 2
            // leaves the region and country: 8 characters go for "Sydney".
            std::string where = PlaceName(city, true);
            where.erase(0, city.name.size() + 2); // "Sydney, New South Wales, Australia"
            return Answered("city.where", {city.name, where}, kGeoNames);
        }
        if (intent.ask == Ask::TimeZoneOf)
            return Answered("city.zone", {PlaceName(city, false), city.timeZone}, kGeoNames);
        // A population of zero or less counts as not known rather than being given as a figure.
        if (city.population <= 0)
            return Unknown("population.unknown", {PlaceName(city, false)});
        return Answered(
            "population.city",
            {PlaceName(city, false), WithThousands(city.population), std::string(kCityFiguresAsOf)},
            kGeoNames);
    }
    case Ask::LargestCityOf: {
        const Country* country = m_countries ? m_countries->Find(intent.a) : nullptr;
        if (!country)
            return Unknown("largest.unknown", {Titled(intent.a)});
        const City* city = LargestOf(country->code);
        if (!city)
            return Unknown("largest.unknown", {country->name});
        return Answered("largest",
                        {city->name, country->name, WithThousands(city->population),
                         std::string(kCityFiguresAsOf)},
                        kGeoNames);
    }
    case Ask::Distance: {
        // "from london to paris in miles": both units are given anyway.
        std::string second = intent.b;
        // "paris in miles" has 14 characters and the suffix 9, leaving "paris". The strict size
        // test keeps the name from becoming empty.
        for (std::string_view unit : {" in miles", " in km", " in kilometers", " in kilometres"}) {
            if (second.size() > unit.size() &&
                second.compare(second.size() - unit.size(), unit.size(), unit) == 0)
                second.resize(second.size() - unit.size());
        }
        // FindPlace rather than Find, so a country can be an end of the route and is measured from
        // its capital.
        const CityLookup a = FindPlace(intent.a);
        const CityLookup b = FindPlace(second);
        if (!a.alternatives.empty())
            return Unknown("city.which",
                           {a.alternatives.front()->name, ListOf(*this, a.alternatives)});
        if (!b.alternatives.empty())
            return Unknown("city.which",
                           {b.alternatives.front()->name, ListOf(*this, b.alternatives)});
        // Ambiguity has been dealt with above, so a null city here means that place was not found.
        if (!a.city || !b.city)
            return NotMine();
        const double km =
            GreatCircleKm(a.city->latitude, a.city->longitude, b.city->latitude, b.city->longitude);
        return Answered("distance",
                        {PlaceName(*a.city, false), PlaceName(*b.city, false),
                         FixedWithThousands(km, 0), FixedWithThousands(km / kKmPerMile, 0)},
                        kGeoNames);
    }
    default:
        return NotMine();
    }
}

const SourceKinds& CitySource::Kinds() {
    // Built once, on the first call. The sentence names repeat those Answer passes to its
    // findings, so a change there has to be made here too.
    static const SourceKinds kinds{
        "cities",
        {
            {Ask::WhereIs, 0},
            {Ask::PopulationOf, 1},
            {Ask::Distance, 0},
            {Ask::LargestCityOf, 0},
        },
        {"city.where", "city.which", "city.zone", "distance", "largest", "largest.unknown",
         "population.city", "population.unknown"},
    };
    return kinds;
}

} // namespace answerd
