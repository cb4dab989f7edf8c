/*
 * Puts questions to the answering code and compares the replies with texts worked out beforehand
 * from the data. The table rows go through expectAnswer(), while the time zone and thread tests
 * call AnswerQuestion() directly, and the sun and arithmetic tests go one level lower, to
 * SunEventOn() and EvaluateArithmetic(). The questions rely on knowledge already loaded into the
 * process, which the global environment in KnowledgeFixture.cpp does before the first test runs.
 * They are asked at the fixed moment of tuesdayMorning(), or one derived from it, so the replies
 * do not depend on the clock of the machine.
 */
#include "AnswerRows.h"
#include "engine/Arithmetic.h"
#include "engine/TimeSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace answerd {
namespace {

// Carries the row type and holds no state of its own, because the knowledge is loaded once for the
// whole program and not per row. Its name ties the test body to the instantiation below, so
// renaming it means changing both.
class KnowledgeBaseTest : public testing::TestWithParam<AnswerCase> {};

// Runs once per row. The source check works in both directions: a known answer without a source
// fails, and so does an unknown one that names a source.
TEST_P(KnowledgeBaseTest, Answers) {
    // The moment is 09:05 UTC on Tuesday, 14 May 2024, and many rows are computed from it: Sydney
    // at UTC+10 shows 19:05, and Christmas is 225 days away (17 days left in May, 183 from June to
    // November, 25 in December). Moving the moment means recomputing those rows. expectAnswer()
    // hands the answer back so that its source can be checked here as well.
    const Answer answer = expectAnswer(GetParam(), tuesdayMorning());
    // Every answer names its source; "don't know" has none.
    EXPECT_EQ(answer.source.empty(), !answer.known) << answer.source;
}

// Expected answers from reading the data: data/countries.tsv, GeoNames' cities, WordNet 3.0's
// glosses, the element table, the time zone database and the calendar.
INSTANTIATE_TEST_SUITE_P(
    Table, KnowledgeBaseTest,
    testing::Values(
        // countries
        AnswerCase{"CapitalOfFrance", "what is the capital of France?",
                   "Paris is the capital of France.", true},
        AnswerCase{"BotQuestionWithLeadingComma", ",what is the capital of japan?", "Tokyo", true},
        AnswerCase{"BotQuestionWithColon", ": What's the capital of Germany", "Berlin", true},
        AnswerCase{"UpperCase", "WHAT IS THE CAPITAL OF SPAIN", "Madrid", true},
        AnswerCase{"Possessive", "what is italy's capital?", "Rome", true},
        AnswerCase{"CountryAlias", "capital of the USA",
                   "Washington, D.C. is the capital of the United States.", true},
        AnswerCase{"CapitalCity", "What is the capital city of the United Kingdom?", "London",
                   true},
        AnswerCase{"CountryOfCapital", "paris is the capital of which country?",
                   "Paris is the capital of France.", true},
        AnswerCase{"CountryWithCapital", "Which country has the capital Canberra", "Australia",
                   true},
        AnswerCase{"CapitalWithNote", "capital of bolivia", "La Paz is the seat of government",
                   true},
        AnswerCase{"IsoName", "what is the capital of Viet Nam", "Hanoi", true},
        AnswerCase{"IndirectQuestion", "do you know what the capital of peru is?", "Lima", true},
        AnswerCase{"IndirectTime", "do you know what time it is", "09:05", true},
        AnswerCase{"IndirectWhere", "can you tell me where timbuktu is", "Mali", true},
        AnswerCase{"CourtesyAndSpaces", "  Tell me the capital of Peru, please. ", "Lima", true},
        AnswerCase{"CapitalUnknownCountry", "what is the capital of atlantis",
                   "I don't know the capital of Atlantis", false},
        AnswerCase{"Currency", "what currency does Japan use?", "Japanese Yen (JPY)", true},
        AnswerCase{"CurrencyEuro", "currency of germany", "Euro (EUR)", true},
        AnswerCase{"Language", "What language is spoken in Brazil",
                   "The main language of Brazil is Portuguese.", true},
        AnswerCase{"LanguageWithOfficialOnes", "what language is spoken in south africa",
                   "Zulu (the most spoken of the twelve official languages", true},
        AnswerCase{"CurrencyChangedSinceTheLocaleData", "currency of bulgaria", "Euro (EUR)", true},
        AnswerCase{"LanguagePlural", "what languages do they speak in mexico", "Spanish", true},
        AnswerCase{"CountryPopulation", "population of France", "about 68.2 million", true},
        AnswerCase{"HowManyPeople", "how many people live in canada?", "Canada", true},
        // cities
        AnswerCase{"WhereIsCity", "where is Timbuktu?", "Timbuktu is in", true},
        AnswerCase{"WhereIsWithAccent", "where is sao paulo", "Brazil", true},
        AnswerCase{"WhereIsDominant", "where is sydney", "New South Wales, Australia", true},
        AnswerCase{"WhereIsShared", "where is springfield", "which Springfield", false},
        AnswerCase{"WhereIsQualified", "where is Paris, Texas?", "Texas, the United States", true},
        AnswerCase{"CityPopulation", "what is the population of tokyo", "Tokyo, Japan is 8,336,599",
                   true},
        AnswerCase{"LargestCity", "largest city in australia", "Sydney", true},
        AnswerCase{"Distance", "distance between Paris and London", "344 km (214 miles)", true},
        AnswerCase{"HowFar", "how far is tokyo from sydney", "7,826 km", true},
        AnswerCase{"DistanceUnknown", "distance between paris and atlantisville", "don't know",
                   false},
        // time and date
        AnswerCase{"TimeZone", "what time zone is Denver in?",
                   "America/Denver time zone, now UTC-6", true},
        AnswerCase{
            "LocalTime", "Sydney local time",
            "In Sydney, New South Wales, Australia it is 19:05 on Tuesday, 14 May 2024 (UTC+10).",
            true},
        AnswerCase{"RightNow", "what is the time in tokyo right now?",
                   "In Tokyo, Japan it is 18:05", true},
        AnswerCase{"LocalTimeOfCountry", "what time is it in japan", "Tokyo, Japan it is 18:05",
                   true},
        AnswerCase{"DateElsewhere", "the date in Cairo",
                   "In Cairo, Egypt it is Tuesday, 14 May 2024.", true},
        AnswerCase{"DaysBetween", "days between 3 March and 1 June",
                   "90 days between 3 March 2024 and 1 June 2024", true},
        AnswerCase{"DaysAcrossLeapDay", "how many days from 1 january 2024 to 1 january 2025",
                   "366 days", true},
        AnswerCase{"WeekdayPast", "what weekday was 1 May 1990", "1 May 1990 was a Tuesday.", true},
        AnswerCase{"WeekdayFuture", "what day of the week is 25 december 2030",
                   "will be a Wednesday", true},
        AnswerCase{"LeapYear", "is 2024 a leap year", "Yes, 2024 is a leap year", true},
        AnswerCase{"NotLeapYear", "was 1900 a leap year?", "No, 1900 is not a leap year", true},
        AnswerCase{"WhenIsHoliday", "when is christmas",
                   "Christmas 2024 is on Wednesday, 25 December 2024.", true},
        AnswerCase{"DateTomorrow", "what's the date tomorrow", "15 May 2024 will be a Wednesday.",
                   true},
        AnswerCase{"HalfOf", "what is half of 10", "= 5", true},
        AnswerCase{"NoSuchDay", "what weekday was 31 february 1990", "don't know", false},
        AnswerCase{"Sunrise", "sunrise in Cairo", "the sun rises at 06:0", true},
        AnswerCase{"Sunset", "when does the sun set in london", "the sun sets at 20:4", true},
        AnswerCase{"ArcticEvening", "sunset in tromso", "the sun sets at 2", true},
        AnswerCase{"TodaysDate", "what is today's date", "Tuesday, 14 May 2024", true},
        AnswerCase{"WhatDayToday", "what day is it today?", "Tuesday", true},
        AnswerCase{"WhatYear", "what year is it", "2024", true},
        AnswerCase{"WhatTime", "what time is it", "09:05", true},
        // numbers, units, constants
        AnswerCase{"OnePlusOne", "what is 1+1", "1 + 1 = 2", true},
        AnswerCase{"Times", "what is 17*23", "17 * 23 = 391", true},
        AnswerCase{"BareSum", "2+2", "2 + 2 = 4", true},
        AnswerCase{"Words", "what is 7 times 6?", "42", true},
        AnswerCase{"DividedBy", "what is 10 divided by 4", "2.5", true},
        AnswerCase{"Precedence", "what is 2 + 3 * 4", "= 14", true},
        AnswerCase{"Parentheses", "(2+3)*4=", "= 20", true},
        AnswerCase{"DivisionByZero", "what is 1/0", "Division by zero", true},
        AnswerCase{"CubeRoot", "what is the cube root of 27", "= 3", true},
        AnswerCase{"SquareRoot", "square root of 144", "= 12", true},
        AnswerCase{"Percent", "what is 15% of 200", "= 30", true},
        AnswerCase{"YardInMeters", "how many meters in a yard", "1 yard = 0.9144 meter", true},
        AnswerCase{"KilogramsInPounds", "50 kilograms in pounds", "50 kilograms = 110.231131",
                   true},
        AnswerCase{"PrefixedUnit", "convert 10 km to miles", "6.21371192", true},
        AnswerCase{"Temperature", "100 fahrenheit in celsius", "37.7777777", true},
        AnswerCase{"UnlikeUnits", "how many meters in a kilogram", "don't know", false},
        AnswerCase{"NoMoney", "what is 100 USD in EUR", "don't know", false},
        AnswerCase{"GravitationalConstant", "the gravitational constant", "6.6743E-11", true},
        AnswerCase{"SpeedOfLight", "what is the speed of light", "299792458 m/s", true},
        AnswerCase{"LetterIsNoArithmetic", "what is foo", "don't know", false},
        // planets and elements
        AnswerCase{"HowManyPlanets", "how many planets are there?", "8 planets", true},
        AnswerCase{"ThirdPlanet", "what is the third planet from the sun", "Earth", true},
        AnswerCase{"OrderOfMars", "which planet is mars from the sun", "fourth", true},
        AnswerCase{"LargestPlanet", "what is the biggest planet", "Jupiter", true},
        AnswerCase{"ClosestToEarth", "what planet is closest to earth", "Venus", true},
        AnswerCase{"PlanetOrder", "list the planets in order",
                   "Mercury, Venus, Earth, Mars, Jupiter, Saturn, Uranus and Neptune", true},
        AnswerCase{"Pluto", "is pluto a planet", "dwarf planet", true},
        AnswerCase{"NinthPlanet", "what is the ninth planet", "8 planets", true},
        AnswerCase{"MoonDistance", "how far is the moon from the earth", "384,400 km", true},
        AnswerCase{"PlanetDistanceAsDistance", "distance between the sun and mars",
                   "227.9 million km", true},
        AnswerCase{"YearOnMars", "how long is a year on mars", "687 days", true},
        AnswerCase{"MoonsOfJupiter", "how many moons does jupiter have", "95", true},
        AnswerCase{"SymbolOfGold", "what is the symbol of gold", "Au", true},
        AnswerCase{"ChemicalSymbolFor", "What is the chemical symbol for sodium?", "Na", true},
        AnswerCase{"AtomicNumberOfIron", "what is the atomic number of iron", "26", true},
        AnswerCase{"ElementOfSymbol", "which element has the symbol Fe", "iron", true},
        AnswerCase{"ElementOfNumber", "what element has atomic number 79", "gold", true},
        AnswerCase{"HeavyElement", "atomic number of oganesson", "118", true},
        AnswerCase{"AmericanSpelling", "atomic number of aluminum", "13", true},
        AnswerCase{"MercuryBoth", "what is mercury", "Hg", true},
        AnswerCase{"MercuryAsElement", "what is the atomic number of mercury", "80", true},
        AnswerCase{"AtomicWeight", "what is the atomic weight of gold", "196.96657", true},
        AnswerCase{"AtomicWeightRange", "atomic mass of hydrogen", "between 1.00784 and 1.00811",
                   true},
        AnswerCase{"MeltingPoint", "melting point of iron",
                   "1811 K (1537.85 \xC2\xB0"
                   "C, 2800.13 \xC2\xB0"
                   "F)",
                   true},
        AnswerCase{"BoilingPointOfMercury", "what is the boiling point of mercury", "629.88 K",
                   true},
        AnswerCase{"EstimatedPointIsNotGiven", "boiling point of oganesson", "don't know", false},
        AnswerCase{"NeitherElementNorSubstance", "what is the boiling point of happiness",
                   "don't know", false},
        AnswerCase{"ElementByName", "what is oxygen", "atomic number 8", true},
        // words and people
        AnswerCase{"WhatIsA", "what is a harp", "Harp (noun): a chordophone", true},
        AnswerCase{"WhatDoesMean", "what does gregarious mean?", "Gregarious (adjective):", true},
        AnswerCase{"Define", "define serendipity", "Serendipity (noun): good luck", true},
        AnswerCase{"MeaningOf", "meaning of ephemeral", "lasting a very short time", true},
        AnswerCase{"Plural", "what are harps", "Harp (noun)", true},
        AnswerCase{"WhoWas", "who was Albert Einstein?",
                   "Albert Einstein: physicist born in Germany", true},
        AnswerCase{"WhoWasSurname", "who's shakespeare", "William Shakespeare: English poet", true},
        AnswerCase{"Born", "when was einstein born", "Albert Einstein was born in 1879.", true},
        AnswerCase{"Died", "When did Mozart die?", "Wolfgang Amadeus Mozart died in 1791.", true},
        AnswerCase{"YearBc", "when was aristotle born", "384 BC", true},
        AnswerCase{"SharedSurname", "who was adams", "which Adams", false},
        AnswerCase{"KindOfYes", "is a whale a mammal?",
                   "Yes: WordNet lists whale as a kind of mammal.", true},
        AnswerCase{"KindOfRareSenseIsNoYes", "is a computer a person", "I don't know", false},
        AnswerCase{"KindOfOldCarIsNoYes", "is a bus a car", "I don't know", false},
        // Two senses of "dolphin" are animals: the answer names the one it holds for.
        AnswerCase{"KindOfLaterSense", "is a dolphin a mammal",
                   "Yes: WordNet lists dolphin (a toothed whale) as a kind of mammal.", true},
        // The sense meant answers; the dolphinfish, also called so, is said after it.
        AnswerCase{"KindOfSenseNamed", "is a dolphin a fish",
                   "No: WordNet lists dolphin as a kind of mammal, which is not a kind of fish: "
                   "both are kinds of vertebrate. In another sense (dolphinfish, mahimahi), "
                   "dolphin is a kind of fish.",
                   true},
        AnswerCase{"KindOfInstance", "is paris a city", "Yes", true},
        AnswerCase{"KindOfNotListed", "is a rose a flower",
                   "I don't know: WordNet lists rose as a kind of shrub, not as a kind of flower.",
                   false},
        AnswerCase{"UnknownWord", "what is a flurbogast", "don't know", false},
        AnswerCase{"WhatIsAThingIsANoun", "what is an eclipse", "Eclipse (noun)", true},
        AnswerCase{"DefineTakesTheCommonestSense", "what does run mean", "Run (verb)", true},
        AnswerCase{"ThousandsSeparator", "what is 1,000 + 1", "1000 + 1 = 1001", true},
        AnswerCase{"ListIsNoNumber", "what is 1, 2", "don't know", false},
        AnswerCase{"NumbersSideBySide", "what is 3 (4)", "don't know", false},
        AnswerCase{"NumberWords", "what is two plus two", "2 + 2 = 4", true},
        AnswerCase{"UnitWithSlash", "convert 60 mph to km/h", "96.56064 kilometers/hour", true},
        AnswerCase{"HowManyOfNoUnit", "how many continents are there", "I don't know the answer",
                   false},
        AnswerCase{"CountryNotItsNamesakeCity", "what time is it in armenia", "Yerevan, Armenia",
                   true},
        AnswerCase{"SaintOrSt", "local time in antigua and barbuda",
                   "In St John's, Saint John, Antigua and Barbuda", true},
        AnswerCase{"StateCapital", "capital of california",
                   "Sacramento is the capital of the US state of California.", true},
        AnswerCase{"WhereIsACountry", "where is georgia",
                   "Georgia is a country; its capital is Tbilisi.", true},
        AnswerCase{"DistanceInMiles", "how far is london from paris in miles", "214 miles", true},
        AnswerCase{"PartOfACountry", "what is the capital of england",
                   "London is the capital of England.", true},
        AnswerCase{"PartCurrency", "currency of scotland", "British Pound (GBP)", true},
        AnswerCase{"PartLargestCity", "largest city in scotland", "Glasgow", true},
        AnswerCase{"PartTime", "what time is it in wales", "In Cardiff, the United Kingdom", true},
        AnswerCase{"PersonByBestName", "who was george washington",
                   "George Washington: 1st President", true},
        AnswerCase{"PlaceFromWordNet", "where is mount everest", "Himalayas", true},
        AnswerCase{"SharedCityNameStaysUnsure", "where is cambridge", "which Cambridge", false},
        AnswerCase{"NoWordForQuestion", "who won the world cup in 2018", "I don't know the answer",
                   false},
        AnswerCase{"DaysUntilHoliday", "how many days until christmas",
                   "25 December 2024 is 225 days from today", true},
        AnswerCase{"Factorial", "what is 5!", "= 120", true},
        AnswerCase{"NthPower", "what is 2 to the 10th power", "= 1024", true},
        AnswerCase{"DegreesCelsius", "what is 0 degrees celsius in fahrenheit", "= 32 fahrenheit",
                   true},
        AnswerCase{"EulersNumber", "what is e", "2.718281828", true},
        AnswerCase{"CityWithCitySuffix", "population of new york city", "8,804,190", true},
        AnswerCase{"MilesBetweenCities", "how many miles from chicago to new york", "712 miles",
                   true},
        // the service itself and bad input
        AnswerCase{"Greeting", "hello", "Hello", true},
        AnswerCase{"LineBreaksInQuestion", "what is\r\nthe capital\tof france", "Paris", true},
        AnswerCase{"Gibberish", "blah blah blah", "don't know", false},
        AnswerCase{"Empty", "", "Please type a question", false},
        AnswerCase{"PunctuationOnly", ",,, ???", "Please type a question", false},
        AnswerCase{"GbkQuestion", "\xB7\xA8\xB9\xFA\xB5\xC4\xCA\xD7\xB6\xBC",
                   "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE",
                   false},
        AnswerCase{
            "Utf8ChineseQuestion", "\xE6\xB3\x95\xE5\x9B\xBD\xE7\x9A\x84\xE9\xA6\x96\xE9\x83\xBD",
            "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE", false},
        // "what is the capital of France？" with the full-width question mark, in GBK and UTF-8
        AnswerCase{"FullWidthMarkGbk", "what is the capital of France\xA3\xBF", "Paris", true},
        AnswerCase{"FullWidthMarkUtf8", "what is the capital of France\xEF\xBC\x9F", "Paris", true},
        AnswerCase{"ChineseWordInEnglish", "where is \xE5\x8C\x97\xE4\xBA\xAC",
                   "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE",
                   false},
        AnswerCase{"InvalidBytes", "what is \xFF\xFE\x80", "don't know", false},
        AnswerCase{"NulBytes", std::string("what is\0 1+1", 12), "= 2", true}),
    rowName);

// The service's own time zone is the one of the time it is given: 11:05 at UTC+2 is the same
// moment as 09:05 UTC.
TEST(KnowledgeTime, OtherZonesFollowTheOffsetOfTheGivenTime) {
    // A copy of the usual moment, of which only the hour and the offset change; date and minutes
    // stay as they were.
    std::tm now = tuesdayMorning();
    now.tm_hour = 11;
    // The offset is in seconds east of UTC, so two hours are 7200. It has to change together with
    // the hour: with the hour alone, the moment itself would move to 11:05 UTC and Sydney would be
    // at 21:05.
    now.tm_gmtoff = 2 * 3600;
    // 11:05 less the two hours of offset is 09:05 UTC, and ten hours more give 19:05 in Sydney.
    // Code that took the given hour for UTC would say 21:05 and fail here.
    EXPECT_NE(AnswerQuestion("sydney local time", now).text.find("19:05"), std::string::npos);
    // With no place in the question, the answer has to show the clock of the given time as it
    // stands, 11:05, and not the 09:05 of UTC.
    EXPECT_NE(AnswerQuestion("what time is it", now).text.find("11:05"), std::string::npos);
}

// The server answers on many threads at once: the same questions give the same answers there
// as one at a time, whichever source (and the calculator's shared state) they need.
TEST(KnowledgeConcurrency, ManyThreadsGetTheAnswersOfOne) {
    // The threads share this list by reference and only read it, so it needs no lock. No entry
    // ends in a question mark, because the rounds below add one themselves. The mix reaches
    // countries, units, words, the sky, cities, people, dates and plain sums, so that different
    // kinds of lookup overlap in time.
    const std::vector<std::string> questions = {"what is the capital of chile",
                                                "50 kilograms in pounds",
                                                "what is a harp",
                                                "sunrise in cairo",
                                                "cube root of 27",
                                                "where is sydney",
                                                "who was einstein",
                                                "how many days until christmas",
                                                "the gravitational constant",
                                                "what is 17*23",
                                                "distance between paris and london",
                                                "what is the symbol of gold"};
    // Filled on this thread alone before any other starts, which makes it the baseline. The test
    // compares threaded answers with these and not with fixed texts; whether the texts are right
    // is the business of the table above.
    std::vector<std::string> expected;
    for (const std::string& q : questions)
        expected.push_back(AnswerQuestion(q, tuesdayMorning()).text);
    // Eight threads with forty rounds make 320 questions. Forty rounds take each thread through
    // the twelve questions three times, and through four of them once more.
    constexpr int kThreads = 8;
    constexpr int kRounds = 40;
    // One list per thread, with the outer vector at its full size before the first thread starts.
    // Each thread appends to its own inner list only, so no lock is needed; appending to one
    // common list would be a data race.
    std::vector<std::vector<std::string>> got(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs; by
        // reference, a thread could read another thread's number, or a variable that no longer
        // exists. The rest is captured by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Each thread starts at a different question, so in the same round no two of the
                // eight ask the same one. Thread 3 begins with index 3, the sunrise in Cairo, and
                // in its round 9 wraps around to index 0, as (3 + 9) % 12 is 0.
                const std::size_t i = static_cast<std::size_t>(t + round) % questions.size();
                // Odd rounds add a question mark, which must not change the answer. As the list
                // has an even length, a thread meets a given question always in the same form:
                // thread 0 asks the first one in rounds 0, 12, 24 and 36 without the mark, thread
                // 1 in rounds 11, 23 and 35 with it. Adding or removing a single question would
                // change that pattern.
                got[static_cast<std::size_t>(t)].push_back(
                    AnswerQuestion(questions[i] + (round % 2 ? "?" : ""), tuesdayMorning()).text);
            }
        });
    }
    // Joining has to come before the results are read: it makes the threads' writes visible here.
    // It is also required before the vector goes away, since destroying a thread that is still
    // joinable ends the program.
    for (std::thread& thread : threads)
        thread.join();
    // The comparison waits until the threads are done, so the threads spend their time on
    // answering and failures are reported from one thread.
    for (int t = 0; t < kThreads; ++t) {
        for (int round = 0; round < kRounds; ++round) {
            // The same formula as in the thread, since only the answers were stored and not which
            // question they belong to. If one of the two changes, the other has to follow, or
            // answers are compared with those of other questions.
            const std::size_t i = static_cast<std::size_t>(t + round) % questions.size();
            EXPECT_EQ(got[static_cast<std::size_t>(t)][static_cast<std::size_t>(round)],
                      expected[i]);
        }
    }
}

// Sunrise and sunset against published almanac times (within a few minutes), and the
// polar day and night.
TEST(SunEvents, FollowTheAlmanac) {
    // One request to SunEventOn() together with the outcome expected from it.
    struct Row {
        const char* name;
        CivilDate date;
        // In degrees, north and east positive: Sydney is at -33.8679, 151.2073.
        double latitude, longitude;
        // True asks for the rise of that date, false for the set.
        bool sunrise;
        SunEvent::Kind kind;
        // Minutes since midnight UTC, not local time: 06:03 is 6 * 60 + 3 = 363. Rows whose kind
        // is not At put 0 here, and it is not compared.
        double utcMinutes; // expected, for At
    };
    // The last two rows share a place north of the Arctic Circle at the two solstices. In December
    // the sun stays below the horizon and in June above it, so there is no time to give and the
    // kind alone is the answer. One asks for a rise and the other for a set.
    const Row rows[] = {
        // Greenwich, equinox: about 06:03 and 18:12 UTC on 20 March 2024.
        {"GreenwichEquinoxRise", {2024, 3, 20}, 51.4769, 0.0, true, SunEvent::At, 6 * 60 + 3},
        {"GreenwichEquinoxSet", {2024, 3, 20}, 51.4769, 0.0, false, SunEvent::At, 18 * 60 + 12},
        // Sydney, 21 June 2024: 07:00 and 16:54 AEST (UTC+10), i.e. 21:00 the day before, 06:54.
        {"SydneyWinterSet", {2024, 6, 21}, -33.8679, 151.2073, false, SunEvent::At, 6 * 60 + 54},
        {"TromsoPolarNight", {2024, 12, 21}, 69.6496, 18.9560, true, SunEvent::AlwaysDown, 0},
        {"TromsoMidnightSun", {2024, 6, 21}, 69.6496, 18.9560, false, SunEvent::AlwaysUp, 0},
    };
    for (const Row& row : rows) {
        const SunEvent event = SunEventOn(row.date, row.latitude, row.longitude, row.sunrise);
        // A failed expectation lets the loop go on to the next row, so the row's name in the
        // message is what tells which one failed.
        EXPECT_EQ(event.kind, row.kind) << row.name;
        if (row.kind == SunEvent::At) {
            // Four minutes either way: for 363, results from 359 to 367 pass. This is a plain
            // difference that does not wrap at midnight, so 1439 and 1 count as 1438 minutes
            // apart; a new row should keep away from the ends of the UTC day.
            EXPECT_NEAR(event.utcMinutes, row.utcMinutes, 4) << row.name;
        }
    }
}

// A row describes one of three outcomes: a value with no error, an empty value with part of an
// error sentence, or nullopt for text that is not arithmetic. The difference between the last two
// matters: "5/(2-2)" is arithmetic that fails and gets an explanation, while "(1+2" is not taken
// as arithmetic.
struct ArithmeticCase {
    // Becomes the last part of the test's name, so it must be unique in the table and consist of
    // letters and digits.
    const char* name;
    std::string expression;
    std::optional<std::string> value; // nullopt: not arithmetic at all
    std::string error;                // part of the error sentence, when there is one
};

// Like the fixture above it only carries the row type. EvaluateArithmetic() is called directly,
// without a question or a time around the expression.
class ArithmeticTest : public testing::TestWithParam<ArithmeticCase> {};

TEST_P(ArithmeticTest, Evaluates) {
    const auto result = EvaluateArithmetic(GetParam().expression);
    // This one has to stop the test on failure: if just one side held a value, the lines below
    // would read an empty optional.
    ASSERT_EQ(result.has_value(), GetParam().value.has_value());
    // Both sides are empty here, as the line above made sure, so the row is already confirmed and
    // there is nothing more to compare.
    if (!result)
        return;
    // Compares text, not numbers, so the formatting is part of what is expected: "0.3" must come
    // without trailing digits, and one third must carry its "(rounded)" note.
    EXPECT_EQ(result->value, *GetParam().value);
    // An empty part is found at position 0 of whatever text there is, so for rows without an error
    // this line passes and the value decides.
    EXPECT_NE(result->error.find(GetParam().error), std::string::npos) << result->error;
}

// Some rows tell two ways of calculating apart. 2^3^2 is 2^9 = 512 when grouped from the right,
// but 64 from the left. 99999999 squared is 9999999800000001, an odd number above 2^53, which a
// double cannot hold exactly. The divisor in 5/(2-2) is zero only once the parentheses are worked
// out. "one plus one" is refused here although the question "what is two plus two" is answered:
// number words are turned into digits before the evaluator sees them.
INSTANTIATE_TEST_SUITE_P(
    Table, ArithmeticTest,
    testing::Values(ArithmeticCase{"Power", "2^10", "1024", ""},
                    ArithmeticCase{"PowerIsRightAssociative", "2^3^2", "512", ""},
                    ArithmeticCase{"LetterX", "3x4", "12", ""},
                    ArithmeticCase{"UnaryMinus", "-(2+3)", "-5", ""},
                    ArithmeticCase{"Decimal", "0.1+0.2", "0.3", ""},
                    ArithmeticCase{"OneThird", "1/3", "0.3333333333 (rounded)", ""},
                    ArithmeticCase{"BigInteger", "99999999 * 99999999", "9999999800000001", ""},
                    ArithmeticCase{"Overflow", "10^100000", "", "too large"},
                    ArithmeticCase{"NoRealRoot", "(0-8)^0.5", "", "no real number"},
                    ArithmeticCase{"ZeroDivisor", "5/(2-2)", "", "Division by zero"},
                    ArithmeticCase{"NumberAlone", "5", std::nullopt, ""},
                    ArithmeticCase{"OperatorAlone", "+", std::nullopt, ""},
                    ArithmeticCase{"TwoDots", "1..2+3", std::nullopt, ""},
                    ArithmeticCase{"Unbalanced", "(1+2", std::nullopt, ""},
                    ArithmeticCase{"Words", "one plus one", std::nullopt, ""}),
    [](const testing::TestParamInfo<ArithmeticCase>& info) {
        // Without this function the tests would be numbered; with it a failure reads
        // Table/ArithmeticTest.Evaluates/Power. GoogleTest refuses names that are empty, repeated
        // or contain spaces or punctuation.
        return std::string(info.param.name);
    });

// Input of any length can arrive as a question, and a parser that calls itself for each level
// would use up the stack. Refusal means nullopt, the same result as for text that is not
// arithmetic.
TEST(ArithmeticLimits, DeepNestingIsRefusedNotRecursed) {
    for (std::size_t depth : {300u, 5000u}) {
        // Balanced and otherwise valid, so that only the depth can be the reason for the refusal.
        // The "+1" at the end matters: a number alone is refused anyway, as the NumberAlone row
        // shows, and the test would then pass without any limit on depth.
        const std::string deep = std::string(depth, '(') + "1" + std::string(depth, ')') + "+1";
        EXPECT_FALSE(EvaluateArithmetic(deep).has_value()) << depth;
    }
    // The counterpart with the same shape and 20 levels, which must still evaluate, 1 + 1 being 2.
    // Together with the loop it places the limit somewhere from 20 up to below 300; a limit
    // outside that range fails one of the two.
    const std::string shallow = std::string(20, '(') + "1" + std::string(20, ')') + "+1";
    EXPECT_EQ(EvaluateArithmetic(shallow)->value, "2");
    // Signs can nest as well, each one applying to the rest of the expression. This text has no
    // parenthesis, so a limit that counted only those would not notice its 5000 levels.
    const std::string signs = std::string(5000, '-') + "1";
    EXPECT_FALSE(EvaluateArithmetic(signs).has_value());
}

} // namespace
} // namespace answerd
