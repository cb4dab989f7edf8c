/*
 * Checks how the service endpoint is parsed, chosen and written into a Host header.
 * ServiceEndpoint picks an injected endpoint over the environment variable, and that over the
 * built-in default. Both overrides belong to the whole process, so the fixture removes them after
 * each test.
 */
#include "qa/core/ServiceEndpoint.h"
#include "qa/core/QaSettings.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

namespace {

struct ParseCase {
    const char* name;
    const char* text;
    // nullopt means the whole text is refused, with no partly filled endpoint.
    std::optional<qa::QaEndpoint> endpoint;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name;
}

class ParseServiceEndpointTest : public testing::TestWithParam<ParseCase> {};

TEST_P(ParseServiceEndpointTest, Parses) {
    EXPECT_EQ(qa::ParseServiceEndpoint(GetParam().text), GetParam().endpoint);
}

// Without a port, 80 is used. A bare ::1 is taken whole as a host, so giving an IPv6 address a
// port needs brackets: [::1]:9000. A colon with nothing after it is an error, not a request for
// the default.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseServiceEndpointTest,
    testing::Values(ParseCase{"HostOnly", "localhost", qa::QaEndpoint{"localhost", 80}},
                    ParseCase{"HostAndPort", "127.0.0.1:8080", qa::QaEndpoint{"127.0.0.1", 8080}},
                    ParseCase{"SurroundingWhiteSpace", "  host:81\n", qa::QaEndpoint{"host", 81}},
                    ParseCase{"BracketedV6WithPort", "[::1]:9000", qa::QaEndpoint{"::1", 9000}},
                    ParseCase{"BracketedV6", "[::1]", qa::QaEndpoint{"::1", 80}},
                    ParseCase{"BareV6", "::1", qa::QaEndpoint{"::1", 80}},
                    ParseCase{"HighestPort", "h:65535", qa::QaEndpoint{"h", 65535}},
                    ParseCase{"Empty", "", std::nullopt},
                    ParseCase{"OnlyPort", ":8080", std::nullopt},
                    ParseCase{"EmptyPort", "host:", std::nullopt},
                    ParseCase{"PortZero", "host:0", std::nullopt},
                    ParseCase{"PortTooBig", "host:65536", std::nullopt},
                    ParseCase{"PortNotDigits", "host:80a", std::nullopt},
                    ParseCase{"NegativePort", "host:-1", std::nullopt},
                    ParseCase{"SpaceInside", "my host:80", std::nullopt},
                    ParseCase{"UnclosedBracket", "[::1:80", std::nullopt},
                    ParseCase{"JunkAfterBracket", "[::1]x", std::nullopt},
                    ParseCase{"PathInHost", "host/x:80", std::nullopt}),
    [](const testing::TestParamInfo<ParseCase>& info) { return info.param.name; });

class ServiceEndpointTest : public testing::Test {
protected:
    void TearDown() override {
        ::unsetenv(qa::QA_SERVICE_ENV);
        qa::ClearServiceEndpoint();
    }
};

// The variable is unset first, since the shell running the tests may have set it.
TEST_F(ServiceEndpointTest, BuildDefaultWithoutOverride) {
    ::unsetenv(qa::QA_SERVICE_ENV);
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{qa::QA_SERVICE_HOST, 80}));
}

TEST_F(ServiceEndpointTest, EnvironmentOverridesHostAndPort) {
    ::setenv(qa::QA_SERVICE_ENV, "127.0.0.1:8765", 1);
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{"127.0.0.1", 8765}));
}

// The host part alone would be valid, but it is not combined with port 80: a bad port discards the
// entire value.
TEST_F(ServiceEndpointTest, UnparsableEnvironmentIsIgnoredWhole) {
    ::setenv(qa::QA_SERVICE_ENV, "127.0.0.1:http", 1);
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{qa::QA_SERVICE_HOST, 80}));
}

// The two endpoints differ in host and port, so each comparison shows which source answered.
// Clearing brings back the environment's value, not the default.
TEST_F(ServiceEndpointTest, InjectedEndpointWinsOverEnvironmentUntilCleared) {
    ::setenv(qa::QA_SERVICE_ENV, "envhost:1", 1);
    qa::SetServiceEndpoint({"::1", 2});
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{"::1", 2}));
    qa::ClearServiceEndpoint();
    EXPECT_EQ(qa::ServiceEndpoint(), (qa::QaEndpoint{"envhost", 1}));
}

// Brackets keep the colons of an IPv6 address apart from the one before the port, and they stay
// even when port 80 is left out.
TEST(HostHeaderValueTest, PortOnlyWhenNot80AndV6InBrackets) {
    EXPECT_EQ(qa::HostHeaderValue({"qa.example", 80}), "qa.example");
    EXPECT_EQ(qa::HostHeaderValue({"127.0.0.1", 8080}), "127.0.0.1:8080");
    EXPECT_EQ(qa::HostHeaderValue({"::1", 80}), "[::1]");
    EXPECT_EQ(qa::HostHeaderValue({"::1", 81}), "[::1]:81");
}

} // namespace
