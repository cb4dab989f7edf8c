// Which service replies fail a channel question, and the one box about a refused service.
#include "qa/core/QueryFailure.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

struct FailureCase {
    const char* name;
    int status;
    std::string answer;
    bool failed;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(QueryFailureTest, Decides) {
    EXPECT_EQ(qa::IsFailedQuery(GetParam().status, GetParam().answer), GetParam().failed);
}

INSTANTIATE_TEST_SUITE_P(Table, QueryFailureTest,
                         testing::Values(FailureCase{"Answered", 200, "Paris", false},
                                         FailureCase{"NoStatusLineWithText", 0, "Paris", false},
                                         FailureCase{"RedirectWithText", 302, "moved", false},
                                         FailureCase{"LowestClientError", 400, "bad request", true},
                                         FailureCase{"NotFound", 404, "no such page", true},
                                         FailureCase{"ServerError", 500, "sorry", true},
                                         FailureCase{"HighestServerError", 599, "x", true},
                                         FailureCase{"BeyondTheStatusRange", 600, "x", false},
                                         FailureCase{"EmptyPage", 200, "", true},
                                         FailureCase{"OnlyLineBreakStandIns", 200, " , ", true},
                                         FailureCase{"OnlyWhiteSpace", 200, " \t\r\n", true},
                                         FailureCase{"NoStatusLineNoText", 0, "", true},
                                         FailureCase{"GbkText", 200, "\xB0\xCD\xC0\xE8", false}),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                             return info.param.name;
                         });

TEST(ServiceBoxGate, OneBoxAtATime) {
    qa::ServiceBoxGate gate;
    {
        std::optional<qa::ServiceBoxGate::Pass> first = gate.tryShow();
        ASSERT_TRUE(first);
        EXPECT_TRUE(gate.shown());
        EXPECT_FALSE(gate.tryShow()); // a second failure while the box is up: no box
        EXPECT_FALSE(gate.tryShow());
        std::optional<qa::ServiceBoxGate::Pass> moved = std::move(first);
        first.reset(); // a moved-from pass does not open the gate
        EXPECT_TRUE(gate.shown());
    }
    EXPECT_FALSE(gate.shown()); // the box was closed: the next failure may show one
    EXPECT_TRUE(gate.tryShow());
}

// Workers fail at the same moment on many threads: exactly one of them gets the box.
TEST(ServiceBoxGate, ManyThreadsOnePass) {
    qa::ServiceBoxGate gate;
    std::vector<std::optional<qa::ServiceBoxGate::Pass>> passes(16);
    std::vector<std::thread> threads;
    for (auto& pass : passes) {
        threads.emplace_back([&gate, &pass] { pass = gate.tryShow(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    int granted = 0;
    for (const auto& pass : passes) {
        granted += pass ? 1 : 0;
    }
    EXPECT_EQ(granted, 1);
}

} // namespace
