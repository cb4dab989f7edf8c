// Answers from the data files of data/ as the service loads them: the countries' areas
// (data/country-areas.tsv), the largest and smallest countries, common substances'
// melting and boiling points (data/substances.tsv), the elements' points in three scales, the
// distances of the Moon and the Sun, and the US states (data/us-states.tsv).
#include "AnswerRows.h"

#include <gtest/gtest.h>

#include <ctime>

namespace answerd {
namespace {

using FactCase = AnswerCase;

// The expected figures come from the data files, so a change there can need a change here. Derived
// values can be checked by hand: gold at 1337.33 K is 1337.33 - 273.15 = 1064.18 in Celsius, and
// 1064.18 * 1.8 + 32 = 1947.52 in Fahrenheit. Digit grouping is part of the text: areas of
// countries have commas, while Jupiter's 142984 km has none. The degree sign is written as two hex
// escapes, and the literal is split after it because C and F are hex digits and would be taken
// into the escape.
class FactTablesTest : public testing::TestWithParam<FactCase> {};

// The flag at the end of a row tells whether the service answered, not whether it found a figure.
// Sugar has no melting point and dry ice sublimes, yet both rows are true, because saying so is
// the answer. An unknown region is false, and so is the distance from Earth to Mars, which changes
// as both planets move; Jupiter's distance from the Sun is given as one figure. Where a name has
// two meanings the capital can be told for both Georgias at once, but the time there is asked
// back, so that row is false.
TEST_P(FactTablesTest, Answers) {
    // A zeroed time is enough because no expected text holds a date or clock time worked out from
    // the present. Even the row asking for the time in Georgia expects a question in return. The
    // date in the row for Tokyo belongs to the population data, not to the clock. A row whose
    // answer depends on the hour needs a real moment instead, as the calendar's table passes.
    expectAnswer(GetParam(), std::tm{});
}

// Expected answers from reading the data files.
INSTANTIATE_TEST_SUITE_P(
    Table, FactTablesTest,
    testing::Values(
        FactCase{"Area", "area of canada",
                 "Canada has an area of 9,984,670 km\xC2\xB2 (3,855,103 square miles).", true},
        FactCase{"HowBig", "how big is japan", "Japan has an area of 377,835 km\xC2\xB2", true},
        FactCase{"AreaInAUnit", "area of germany in square miles", "(137,847 square miles)", true},
        FactCase{"AreaOfAlias", "what is the area of the usa", "The United States has an area",
                 true},
        FactCase{"PlanetStaysAPlanet", "how big is jupiter", "142984 km across", true},
        FactCase{"LargestCountry", "what is the largest country in the world",
                 "Russia is the largest country in the world: 17,100,000 km\xC2\xB2", true},
        FactCase{"SmallestCountry", "smallest country",
                 "Vatican City is the smallest country in the world: 0.44 km\xC2\xB2", true},
        FactCase{"SecondLargest", "second largest country", "Canada is the second largest", true},
        FactCase{"LargestOfContinent", "largest country in africa",
                 "Algeria is the largest country in Africa", true},
        FactCase{"SmallestOfContinent", "smallest country in south america", "Suriname", true},
        FactCase{"SpansTwoContinents", "largest country in europe",
                 "Russia is the largest country in Europe, which it spans with Asia: 17,100,000 "
                 "km\xC2\xB2 (6,602,347 square miles). The largest wholly in Europe is Ukraine "
                 "(603,700 km\xC2\xB2).",
                 true},
        FactCase{"MostPopulous", "which country has the most people",
                 "India is the most populous country in the world", true},
        FactCase{"UnknownRegion", "largest country in narnia", "don't know", false},
        FactCase{"BoilingWater", "boiling point of water",
                 "The boiling point of water is 100 \xC2\xB0"
                 "C (212 \xC2\xB0"
                 "F, 373.15 K)",
                 true},
        FactCase{"FreezingWater", "at what temperature does water freeze",
                 "The freezing point of water is 0 \xC2\xB0"
                 "C",
                 true},
        FactCase{"OtherName", "melting point of table salt", "sodium chloride is 800.7", true},
        FactCase{"ScaleAsked", "boiling point of ethanol in fahrenheit",
                 "172.9 \xC2\xB0"
                 "F",
                 true},
        FactCase{"NoSuchPoint", "melting point of sugar",
                 "Sucrose has no melting point at normal atmospheric pressure: it decomposes",
                 true},
        FactCase{"Sublimes", "boiling point of dry ice", "sublimes at -78.5", true},
        FactCase{"ElementInThreeScales", "melting point of gold",
                 "1337.33 K (1064.18 \xC2\xB0"
                 "C, 1947.52 \xC2\xB0"
                 "F)",
                 true},
        FactCase{"MoonDistance", "how far is the moon", "384,400 km (238,855 miles)", true},
        FactCase{"SunDistance", "how far away is the sun", "149.6 million km (93 million miles)",
                 true},
        FactCase{"SunDistanceBothWays", "distance from earth to the sun", "149.6 million km", true},
        FactCase{"PlanetFromEarthVaries", "how far is mars from earth",
                 "I don't know one distance from Earth to Mars", false},
        FactCase{"PlanetFromSun", "how far is jupiter from the sun", "778.5 million km", true},
        // data/us-states.tsv, and names a state shares with a country
        FactCase{"StateCapital", "capital of texas",
                 "Austin is the capital of the US state of Texas.", true},
        FactCase{"CountryAndStateCapital", "capital of georgia",
                 "Tbilisi is the capital of Georgia, the country; Atlanta is the capital of the US "
                 "state of Georgia.",
                 true},
        FactCase{"StateAsked", "what is the capital of the state of georgia",
                 "Atlanta is the capital of the US state of Georgia.", true},
        FactCase{"CountryAsked", "capital of the country of georgia",
                 "Tbilisi is the capital of Georgia.", true},
        FactCase{"WhereIsBoth", "where is georgia",
                 "Georgia is also a state of the United States, whose capital is Atlanta.", true},
        FactCase{"PopulationOfBoth", "population of georgia",
                 "The population of Georgia, the country, is about 3.7 million. (The US state",
                 true},
        FactCase{"TimeOfBothIsAsked", "time in georgia",
                 "whether you mean Georgia the country or the US state", false},
        // when the city figures are from
        FactCase{"CityPopulationSaysItsData", "population of tokyo",
                 "8,336,599 (GeoNames, data of March 2022)", true}),
    rowName);

} // namespace
} // namespace answerd
