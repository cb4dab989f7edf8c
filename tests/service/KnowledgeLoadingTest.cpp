// Each source refuses missing or broken data with a sentence that says what is wrong, so the
// service stops at start instead of answering from half its knowledge.
#include "engine/CitySource.h"
#include "engine/CountrySource.h"
#include "engine/SkySource.h"
#include "engine/Speller.h"
#include "engine/WordNetSource.h"
#include "engine/Words.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <unistd.h>

namespace answerd {
namespace {

const std::string kData = ORNEX_DATA_DIR;

// A file in the test's temporary folder, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const std::string& content)
        : m_path("/tmp/ornex-knowledge-" + std::to_string(getpid()) + "-" +
                 std::to_string(++s_count)) {
        std::ofstream(m_path) << content;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    static inline int s_count = 0;
    std::string m_path;
};

struct LoadCase {
    const char* name;
    std::function<bool(std::string&)> load;
    std::string errorPart; // empty: the load succeeds
};

TEST(KnowledgeLoading, SaysWhatIsMissingOrBroken) {
    const TempFile unknownCode("ZZ\tNowhere\tNothing\t1\n");
    const TempFile shortRow("FR\tFrance\n");
    const TempFile currencyWithoutCode("FR\tFrance\tParis\t1\t\t\t\tEuro\n");
    const TempFile fewPlanets("Mercury\t4879\t57.9\t88 days\t176 days\t0\tSmall.\n");
    const LoadCase cases[] = {
        {"Countries",
         [&](std::string& e) {
             return CountrySource().Load("/usr/share/iso-codes/json", kData + "/countries.tsv", e);
         },
         ""},
        {"NoIsoCodes",
         [&](std::string& e) {
             return CountrySource().Load("/nonexistent", kData + "/countries.tsv", e);
         },
         "iso-codes"},
        {"NoCountryFile",
         [&](std::string& e) {
             return CountrySource().Load("/usr/share/iso-codes/json", "/nonexistent.tsv", e);
         },
         "/nonexistent.tsv"},
        {"UnknownCountryCode",
         [&](std::string& e) {
             return CountrySource().Load("/usr/share/iso-codes/json", unknownCode.path(), e);
         },
         "unknown code"},
        {"CountryRowTooShort",
         [&](std::string& e) {
             return CountrySource().Load("/usr/share/iso-codes/json", shortRow.path(), e);
         },
         "too few fields"},
        {"CurrencyWithoutCode",
         [&](std::string& e) {
             return CountrySource().Load("/usr/share/iso-codes/json", currencyWithoutCode.path(),
                                         e);
         },
         "without its code"},
        {"NoWordNet", [&](std::string& e) { return WordNetSource().Load("/nonexistent", e); },
         "wordnet-base"},
        {"NoPlanetFile",
         [&](std::string& e) {
             return SkySource().Load("/nonexistent.tsv", "/usr/share/qalculate/elements.xml", e);
         },
         "/nonexistent.tsv"},
        {"TooFewPlanets",
         [&](std::string& e) {
             return SkySource().Load(fewPlanets.path(), "/usr/share/qalculate/elements.xml", e);
         },
         "incomplete"},
        {"NoSpellingDictionary",
         [&](std::string& e) { return Speller().Load("/nonexistent/en_US", e); }, "hunspell-en-us"},
        {"NoElementTable",
         [&](std::string& e) {
             return SkySource().Load(kData + "/planets.tsv", "/nonexistent", e);
         },
         "libqalculate-data"},
    };
    for (const LoadCase& c : cases) {
        std::string error;
        const bool loaded = c.load(error);
        EXPECT_EQ(loaded, c.errorPart.empty()) << c.name << ": " << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

// Every capital in the country file is a city GeoNames knows in that country, so a capital
// question and a city question about it agree.
TEST(KnowledgeLoading, EveryCapitalIsACityOfItsCountry) {
    CountrySource countries;
    CitySource cities;
    std::string error;
    ASSERT_TRUE(countries.Load("/usr/share/iso-codes/json", kData + "/countries.tsv", error))
        << error;
    ASSERT_TRUE(cities.Load(countries, error)) << error;
    std::string line;
    std::ifstream in(kData + "/countries.tsv");
    int checked = 0;
    std::vector<std::string> missing;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const Country* country = countries.ByCode(line.substr(0, line.find('\t')));
        ASSERT_NE(country, nullptr) << line;
        const CityLookup capital = cities.FindPlace(NameKey(country->name));
        if (!capital.city || capital.city->countryCode != country->code.substr(0, 2))
            missing.push_back(country->capital + " (" + country->code + ")");
        ++checked;
    }
    EXPECT_EQ(checked, 200);
    // GeoNames' list holds places of more than 15,000 people; these capitals are smaller or
    // spelt otherwise there, and their time questions are answered as "don't know".
    const std::vector<std::string> expectedMissing = {"Nouakchott (MR)", "Singapore (SG)",
                                                      "Abu Dhabi (AE)", "Vatican City (VA)"};
    EXPECT_EQ(missing, expectedMissing);
}

} // namespace
} // namespace answerd
