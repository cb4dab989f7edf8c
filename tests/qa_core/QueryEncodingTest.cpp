/*
 * Checks EncodeQuery against a table of raw texts and their form-encoded results. Encoding works
 * byte by byte and knows no character set, so GBK text and control bytes go through the same rule
 * as ASCII punctuation.
 */
#include "qa/core/QueryEncoding.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct EncodingCase {
    const char* name;
    // A std::string, not a C string, because one row contains a NUL byte.
    std::string text;
    std::string encoded;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class QueryEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(QueryEncodingTest, EncodesAsFormData) {
    EXPECT_EQ(qa::EncodeQuery(GetParam().text), GetParam().encoded);
}

// A space becomes '+', so a typed '+' must become %2B or the two would look alike: "1+1" gives
// "1%2B1". The explicit length 5 in ControlBytes keeps the bytes from the NUL onwards, which a
// plain literal would drop.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryEncodingTest,
    testing::Values(EncodingCase{"LettersAndSpaces", "what is an apple", "what+is+an+apple"},
                    EncodingCase{"Empty", "", ""}, EncodingCase{"LeadingSpace", " hi", "+hi"},
                    EncodingCase{"DoubledAndTrailingSpaces", "a  b ", "a++b+"},
                    EncodingCase{"PlusIsEscaped", "1+1", "1%2B1"},
                    EncodingCase{"AmpersandIsEscaped", "AT&T", "AT%26T"},
                    EncodingCase{"QueryAndFragmentSyntax", "a%b#c?d=e/f", "a%25b%23c%3Fd%3De%2Ff"},
                    EncodingCase{"UnreservedKept", "AZaz09*-._", "AZaz09*-._"},
                    EncodingCase{"PunctuationEscaped", ",what?~!'()", "%2Cwhat%3F%7E%21%27%28%29"},
                    EncodingCase{"GbkBytesUpperHex", "\xC4\xE3\xBA\xC3", "%C4%E3%BA%C3"},
                    EncodingCase{"ControlBytes", std::string("\t\r\n\0\x7F", 5), "%09%0D%0A%00%7F"},
                    EncodingCase{"HighBytesBoundaries", "\x80\xFF", "%80%FF"}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

} // namespace
