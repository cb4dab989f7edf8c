// The engine's start-up check of its sources: a kind of question no source takes, two sources
// at one turn, or a sentence with no words stops the service before it answers anything.
#include "engine/SourceRoutes.h"
#include "engine/CitySource.h"
#include "engine/CountrySource.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

TEST(SourceRoutes, EveryKindOfTheEngineHasASource) {
    // The service loaded (the test environment does it) only if its own check passed; this
    // shows the check would fail without one of the sources the service has.
    const SourceKinds onlyCountries = CountrySource::Kinds();
    SourceRoutes routes;
    const std::string problems = routes.Build({&onlyCountries});
    EXPECT_NE(problems.find("no source answers questions like \"what time is it now?\""),
              std::string::npos)
        << problems;
    EXPECT_EQ(problems.find("capital"), std::string::npos) << problems;
}

TEST(SourceRoutes, SharedKindsGoByTurn) {
    const SourceKinds cities = CitySource::Kinds();
    const SourceKinds countries = CountrySource::Kinds();
    SourceRoutes routes;
    routes.Build({&cities, &countries});
    // "population of X": a country first, then a city; "where is X": a city first.
    EXPECT_EQ(routes.For(Ask::PopulationOf), (std::vector<std::size_t>{1, 0}));
    EXPECT_EQ(routes.For(Ask::WhereIs), (std::vector<std::size_t>{0, 1}));
}

TEST(SourceRoutes, FaultsOfASourceAreNamed) {
    struct Row {
        const char* name;
        SourceKinds kinds;
        std::string expected;
    };
    const SourceKinds countries = CountrySource::Kinds();
    const Row rows[] = {
        {"SentenceWithoutWords",
         {"broken", {{Ask::CapitalOf, 1}}, {"capital", "capital.of.nowhere"}},
         "broken says \"capital.of.nowhere\", which has no sentence"},
        {"SameTurnAsAnother",
         {"rival", {{Ask::CapitalOf, 0}}, {}},
         "rival and countries both take questions like"},
    };
    for (const Row& row : rows) {
        SourceRoutes routes;
        const std::string problems = routes.Build({&countries, &row.kinds});
        EXPECT_NE(problems.find(row.expected), std::string::npos) << row.name << ": " << problems;
    }
}

} // namespace
} // namespace answerd
