/*
 * Checks the parser of HTTP request heads, which takes the bytes received so far and a size limit.
 * A table covers the outcomes: complete, incomplete, or refused for one of several reasons.
 * Further tests look at the parsed fields and the length of the head, feed a valid request cut at
 * each possible point, and try pseudo-random bytes. One sample request is shared by the table and
 * two of those tests.
 */
#include "HttpRequest.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

// Size limit in bytes for the tests built on real requests; the oversized rows are built from it,
// so they stay too long if it changes.
constexpr std::size_t kLimit = 8192;

struct HeadCase {
    const char* name;
    std::string bytes;
    HeadStatus status;
    // Rows that end in another status leave it at the default.
    bool keepAlive = false; // checked when Complete
};

class RequestHeadTest : public testing::TestWithParam<HeadCase> {};

TEST_P(RequestHeadTest, Parses) {
    const ParsedHead parsed = parseRequestHead(GetParam().bytes, kLimit);
    // Stops on a wrong status, so the request is examined only after the expected outcome.
    ASSERT_EQ(parsed.status, GetParam().status);
    if (parsed.status == HeadStatus::Complete) {
        EXPECT_EQ(parsed.request.keepAlive(), GetParam().keepAlive);
    }
}

// The field names differ in case, and HOST has no space after its colon, so both habits must be
// accepted. It has to end with the empty line and no body: other tests take its size as the length
// of the head.
const std::string kProgramRequest = "GET /projects/infolab/ornexfarm.cgi?query=what+is+x HTTP/1.1"
                                    "\r\nHOST:qa.ornex.example\r\nConnection: Keep-Alive\r\n\r\n";

// A refused head differs from an unfinished one: more bytes can complete Incomplete, so an endless
// line must turn into TooLarge instead of waiting on. Leading empty lines count towards the limit
// too. Rows with zero bytes pass their length, 12 and 29, or the string would stop at the first
// zero. HTTP/1.1 needs exactly one Host, while HTTP/1.0 may leave it out. Connection is a list
// compared without regard to case, so "te, CLOSE" closes.
INSTANTIATE_TEST_SUITE_P(
    Table, RequestHeadTest,
    testing::Values(
        HeadCase{"ProgramRequest", kProgramRequest, HeadStatus::Complete, true},
        HeadCase{"Http11PersistsByDefault", "GET / HTTP/1.1\r\nHost: a\r\n\r\n",
                 HeadStatus::Complete, true},
        HeadCase{"ConnectionClose", "GET / HTTP/1.1\r\nHost: a\r\nConnection: close\r\n\r\n",
                 HeadStatus::Complete, false},
        HeadCase{"CloseAmongOptions", "GET / HTTP/1.1\r\nHost: a\r\nConnection: te, CLOSE\r\n\r\n",
                 HeadStatus::Complete, false},
        HeadCase{"Http10ClosesByDefault", "GET / HTTP/1.0\r\n\r\n", HeadStatus::Complete, false},
        HeadCase{"Http10KeepAlive", "GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n",
                 HeadStatus::Complete, true},
        HeadCase{"BareLineFeeds", "GET / HTTP/1.1\nHost: a\n\n", HeadStatus::Complete, true},
        HeadCase{"EmptyLinesBefore", "\r\n\r\nGET / HTTP/1.1\r\nHost: a\r\n\r\n",
                 HeadStatus::Complete, true},
        HeadCase{"BodyLength", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 5\r\n\r\nhello",
                 HeadStatus::Complete, true},
        HeadCase{"NoEmptyLineYet", "GET / HTTP/1.1\r\nHost: a\r\n", HeadStatus::Incomplete},
        HeadCase{"HalfRequestLine", "GET /proj", HeadStatus::Incomplete},
        HeadCase{"Nothing", "", HeadStatus::Incomplete},
        HeadCase{"Http11WithoutHost", "GET / HTTP/1.1\r\n\r\n", HeadStatus::BadRequest},
        HeadCase{"TwoHosts", "GET / HTTP/1.1\r\nHost: a\r\nHost: b\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"SpaceBeforeColon", "GET / HTTP/1.1\r\nHost : a\r\n\r\n", HeadStatus::BadRequest},
        HeadCase{"ObsoleteLineFolding", "GET / HTTP/1.1\r\nHost: a\r\nX: 1\r\n 2\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"FieldWithoutColon", "GET / HTTP/1.1\r\nHost: a\r\nnonsense\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"NoVersion", "GET /\r\n\r\n", HeadStatus::BadRequest},
        HeadCase{"DoubleSpace", "GET  / HTTP/1.1\r\nHost: a\r\n\r\n", HeadStatus::BadRequest},
        HeadCase{"LowerCaseVersion", "GET / http/1.1\r\nHost: a\r\n\r\n", HeadStatus::BadRequest},
        HeadCase{"VersionTwo", "GET / HTTP/2.0\r\n\r\n", HeadStatus::VersionNotSupported},
        HeadCase{"TlsHello", std::string("\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\n", 12),
                 HeadStatus::BadRequest},
        HeadCase{"ControlByteInTarget", "GET /a\x01z HTTP/1.1\r\nHost: a\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"LoneCarriageReturn", "GET / HTTP/1.1\r\nHost: a\rb\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"NulInField", std::string("GET / HTTP/1.1\r\nHost: a\0b\r\n\r\n", 29),
                 HeadStatus::BadRequest},
        HeadCase{"ChunkedRequestBody",
                 "POST / HTTP/1.1\r\nHost: a\r\nTransfer-Encoding: chunked\r\n\r\n",
                 HeadStatus::NotImplemented},
        HeadCase{"LengthNotANumber", "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 1x\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"LengthsDisagree",
                 "GET / HTTP/1.1\r\nHost: a\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n",
                 HeadStatus::BadRequest},
        HeadCase{"LongCompleteHead",
                 "GET / HTTP/1.1\r\nHost: a\r\nX: " + std::string(kLimit, 'a') + "\r\n\r\n",
                 HeadStatus::TooLarge},
        HeadCase{"LongUnfinishedHead", "GET /" + std::string(kLimit, 'a'), HeadStatus::TooLarge},
        HeadCase{"ManyEmptyLines", std::string(kLimit, '\n') + "GET / HTTP/1.1\r\n",
                 HeadStatus::TooLarge}),
    [](const testing::TestParamInfo<HeadCase>& info) { return std::string(info.param.name); });

TEST(RequestHead, KeepsTargetFieldsAndLength) {
    // The start of a second request follows the first; headBytes must stop before it, so that a
    // caller can go on from there.
    const std::string bytes = kProgramRequest + "GET /next HTTP/1.1\r\n";
    const ParsedHead parsed = parseRequestHead(bytes, kLimit);
    ASSERT_EQ(parsed.status, HeadStatus::Complete);
    EXPECT_EQ(parsed.headBytes, kProgramRequest.size());
    EXPECT_EQ(parsed.request.method, "GET");
    EXPECT_EQ(parsed.request.target, "/projects/infolab/ornexfarm.cgi?query=what+is+x");
    EXPECT_EQ(parsed.request.minorVersion, 1);
    EXPECT_EQ(parsed.request.field("host"), "qa.ornex.example");
    // Names are matched in any case, but the value keeps the case it was sent in.
    EXPECT_EQ(parsed.request.field("connection"), "Keep-Alive");
    EXPECT_FALSE(parsed.request.field("cookie").has_value());
}

// Every prefix of a valid request is Incomplete, never an error: requests arrive in pieces.
TEST(RequestHead, EveryPrefixIsIncomplete) {
    // Stops one byte short of the whole request, whose last line feed completes the empty line.
    for (std::size_t size = 0; size < kProgramRequest.size(); ++size)
        EXPECT_EQ(parseRequestHead(kProgramRequest.substr(0, size), kLimit).status,
                  HeadStatus::Incomplete)
            << size;
}

// Arbitrary bytes never crash the parser (a deterministic stand-in for the fuzzer).
TEST(RequestHead, SurvivesArbitraryBytes) {
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, because the low bits of such a generator repeat after short cycles.
        return static_cast<char>(state >> 16);
    };
    static const char kAlphabet[] = "GET /?=&%+: HTTP/1.\r\n\t\0\x80\xff";
    // The explicit length keeps the zero byte inside the alphabet and drops only the closing one,
    // leaving 25 bytes.
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        // The cast keeps the size from 0 to 199; a signed char could give a negative remainder.
        const int size = static_cast<unsigned char>(next()) % 200;
        for (int i = 0; i < size; ++i) {
            const char c = next();
            // Odd bytes pick from the alphabet, even ones go in raw: 27 gives index 2, the T. The
            // mix gets further into the parser than pure noise.
            bytes += (c & 1) ? alphabet[static_cast<unsigned char>(c) % alphabet.size()] : c;
        }
        // The limit of 64 is below many of the sizes, so overlong input is exercised as well.
        const ParsedHead parsed = parseRequestHead(bytes, 64);
        if (parsed.status == HeadStatus::Complete) {
            EXPECT_LE(parsed.headBytes, bytes.size());
            (void)parsed.request.keepAlive();
        }
    }
}

} // namespace
} // namespace answerd
