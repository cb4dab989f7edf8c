// What a question asks, read from its words: one kind of question and the words of its slots.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace answerd {

enum class Ask {
    // the service itself
    Greeting,
    Help,
    AboutService,
    Thanks,
    // words and people (WordNet)
    Define,
    WhoIs,
    BornWhen,
    DiedWhen,
    IsKindOf,
    Lifespan,
    AgeAtDeath,
    // facts WordNet's glosses state
    HeightOf,
    WhoWrote,
    WhoInvented,
    WhoDiscovered,
    EventWhen,
    EventStart,
    EventEnd,
    GlossSuperlative,
    // countries
    CapitalOf,
    CountryOfCapital,
    CurrencyOf,
    LanguageOf,
    PopulationOf,
    CountryArea,        // "area of france"
    CountrySuperlative, // "the largest country in africa": a the superlative, b the region
    // cities
    WhereIs,
    LargestCityOf,
    Distance,
    TimeZoneOf,
    // time and date
    TodayDate,
    CurrentYear,
    CurrentMonth,
    TimeHere,
    LocalTime,
    LocalDate,
    DaysBetween,
    DaysUntil,
    WeekdayOf,
    LeapYear,
    HolidayDate, // "when is easter 2027"
    DaysInMonth, // "how many days in february 2024"
    Sunrise,
    Sunset,
    // numbers and units
    Calculate,
    ConvertUnits,
    UnitsPerUnit,
    Constant,
    NumberAs,  // "0.75 as a fraction": b is decimal, fraction or percent
    PercentOf, // "20 is what percent of 80": a of b
    // planets and elements
    PlanetCount,
    PlanetList,
    PlanetByOrder,
    PlanetSuperlative,
    PlanetOrder,
    PlanetYear,
    PlanetDay,
    PlanetSize,
    PlanetDistance,
    DistanceFromEarth, // "how far is the moon"
    PlanetMoons,
    IsPlanet,
    PlanetAbout,
    ElementSymbol,
    ElementNumber,
    ElementBySymbol,
    ElementByNumber,
    ElementAbout,
    ElementWeight,
    ElementMelting,
    ElementBoiling,
    // Not a kind: the number of kinds, for the check that each has a source. Keep it last.
    AskCount,
};

struct Intent {
    Ask ask;
    std::string a;         // the first slot, words joined by spaces; empty when the form has none
    std::string b;         // the second slot
    std::string_view form; // the question form that matched, for tests and messages
};

} // namespace answerd
