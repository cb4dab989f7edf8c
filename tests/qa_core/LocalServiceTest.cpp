/*
 * Checks how a local answering service is found and how questions wait for it. A table of printed
 * lines is parsed into endpoints or refused, and the candidate program paths are compared in
 * order. The waiting tests call ExpectServiceEndpoint before AwaitServiceEndpoint, then end the
 * wait by setting an endpoint, by clearing it or by a zero time limit. They share process-wide
 * endpoint state, so their fixture clears it after each test.
 */
#include "qa/core/LocalService.h"
#include "qa/core/QaSettings.h"
#include "qa/core/ServiceEndpoint.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <ostream>

namespace {

struct LineCase {
    const char* name;
    const char* line;
    // nullopt means the line must be refused.
    std::optional<qa::QaEndpoint> endpoint;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LineCase. The suite passes no name generator, so its tests are numbered and this text tells the
// rows apart.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class ListeningLineTest : public testing::TestWithParam<LineCase> {};

TEST_P(ListeningLineTest, Parses) {
    EXPECT_EQ(qa::ParseListeningLine(GetParam().line), GetParam().endpoint);
}

// Ports 1 to 65535 count: 1 is accepted, 0 and 65536 are refused. An IPv6 address needs brackets,
// because in ::1:8080 the last group could belong to the address.
INSTANTIATE_TEST_SUITE_P(
    Table, ListeningLineTest,
    testing::Values(
        LineCase{"Loopback", "ornex-answerd listening on 127.0.0.1:40123\n",
                 qa::QaEndpoint{"127.0.0.1", 40123}},
        LineCase{"WithoutNewline", "ornex-answerd listening on 127.0.0.1:1",
                 qa::QaEndpoint{"127.0.0.1", 1}},
        LineCase{"CrLf", "ornex-answerd listening on 127.0.0.1:8080\r\n",
                 qa::QaEndpoint{"127.0.0.1", 8080}},
        LineCase{"Ipv6", "ornex-answerd listening on [::1]:8080\n", qa::QaEndpoint{"::1", 8080}},
        LineCase{"Ipv6WithoutBrackets", "ornex-answerd listening on ::1:8080\n", std::nullopt},
        LineCase{"Ipv6WithoutPort", "ornex-answerd listening on [::1]\n", std::nullopt},
        LineCase{"NoPort", "ornex-answerd listening on 127.0.0.1\n", std::nullopt},
        LineCase{"PortZero", "ornex-answerd listening on 127.0.0.1:0\n", std::nullopt},
        LineCase{"PortTooLarge", "ornex-answerd listening on 127.0.0.1:65536\n", std::nullopt},
        LineCase{"OtherProgram", "nginx listening on 127.0.0.1:80\n", std::nullopt},
        LineCase{"Usage", "usage: ornex-answerd [--host 127.0.0.1]\n", std::nullopt},
        LineCase{"Empty", "", std::nullopt}));

TEST(LocalServiceCandidates, BesideThenBuildTreeThenInstallPrefix) {
    EXPECT_EQ(
        qa::LocalServiceCandidates("/b/shell", "/usr/local/bin"),
        (std::vector<std::string>{"/b/shell/ornex-answerd", "/b/shell/../service/ornex-answerd",
                                  "/usr/local/bin/ornex-answerd"}));
    // An empty install directory adds no third candidate.
    EXPECT_EQ(qa::LocalServiceCandidates("/opt/ornex", "").size(), 2u);
}

// Questions asked while the program's own service starts wait for it in their workers.
class ExpectedEndpointTest : public testing::Test {
protected:
    void TearDown() override { qa::ClearServiceEndpoint(); }

    // The async policy forces a real second thread; the default policy could run the wait inside
    // get() on the test's own thread. The future's destructor blocks until the worker ends, so a
    // test must release the worker before leaving.
    static std::future<qa::QaEndpoint> askFromWorker() {
        return std::async(std::launch::async, [] { return qa::AwaitServiceEndpoint(); });
    }
};

TEST_F(ExpectedEndpointTest, WorkerWaitsUntilTheEndpointIsSet) {
    // An hour is far longer than the test runs, so a result cannot come from the limit expiring.
    qa::ExpectServiceEndpoint(std::chrono::hours(1));
    auto asked = askFromWorker();
    // The UI thread never waits: it reads what is set now.
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{qa::QA_SERVICE_HOST, qa::QA_SERVICE_PORT}));
    const qa::QaEndpoint local{"127.0.0.1", 40123};
    qa::SetServiceEndpoint(local);
    EXPECT_EQ(asked.get(), local);
}

TEST_F(ExpectedEndpointTest, ClearingReleasesTheWorkerToTheDefault) {
    qa::ExpectServiceEndpoint(std::chrono::hours(1));
    auto asked = askFromWorker();
    // It does not matter whether the worker is already waiting here: both orders must give it the
    // default.
    qa::ClearServiceEndpoint();
    EXPECT_EQ(asked.get(), (qa::QaEndpoint{qa::QA_SERVICE_HOST, qa::QA_SERVICE_PORT}));
}

TEST_F(ExpectedEndpointTest, AnEndpointThatNeverComesIsNotWaitedForAgain) {
    qa::ExpectServiceEndpoint(std::chrono::milliseconds(0));
    EXPECT_EQ(qa::AwaitServiceEndpoint(),
              (qa::QaEndpoint{qa::QA_SERVICE_HOST, qa::QA_SERVICE_PORT}));
    EXPECT_EQ(qa::AwaitServiceEndpoint(),
              (qa::QaEndpoint{qa::QA_SERVICE_HOST, qa::QA_SERVICE_PORT}));
}

} // namespace
