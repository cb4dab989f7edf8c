/*
 * Runs CheckQuery over a table of raw query strings, each paired with its decoded question and the
 * fault expected. The decoded text is written out in the row, so the check is tested apart from
 * any decoder.
 */
#include "QueryChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace answerd {
namespace {

struct CheckCase {
    const char* name;
    std::string encoded;
    std::string question;
    QueryFault fault;
};

class QueryChecksTest : public testing::TestWithParam<CheckCase> {};

TEST_P(QueryChecksTest, Checks) {
    EXPECT_EQ(CheckQuery(GetParam().encoded, GetParam().question), GetParam().fault);
}

// GBK and UTF-8 bytes both pass as text. In LeadThenAscii the byte 81 would need a second GBK byte
// of at least 40 hex, but a space (20 hex) follows. BadEscapeInOtherKey has the harmless question
// "a", so its fault can be found only in the raw string. The Nul row gives the length 3, because a
// plain literal would end at the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryChecksTest,
    testing::Values(CheckCase{"Ascii", "query=what+is+x%3F", "what is x?", QueryFault::None},
                    CheckCase{"Empty", "", "", QueryFault::None},
                    CheckCase{"Gbk", "query=%B7%A8%B9%FA", "\xB7\xA8\xB9\xFA", QueryFault::None},
                    CheckCase{"Utf8", "query=%E6%B3%95%E5%9B%BD", "\xE6\xB3\x95\xE5\x9B\xBD",
                              QueryFault::None},
                    CheckCase{"LowerCaseHex", "query=%b7%a8", "\xB7\xA8", QueryFault::None},
                    CheckCase{"PercentNotHex", "query=100%zz", "100%zz", QueryFault::BadEscape},
                    CheckCase{"PercentAtEnd", "query=100%", "100%", QueryFault::BadEscape},
                    CheckCase{"PercentOneDigit", "query=100%4", "100%4", QueryFault::BadEscape},
                    CheckCase{"BadEscapeInOtherKey", "x=%g1&query=a", "a", QueryFault::BadEscape},
                    CheckCase{"Nul", "query=a%00b", std::string("a\0b", 3), QueryFault::NulByte},
                    CheckCase{"LoneLeadByte", "query=%81", "\x81", QueryFault::NotText},
                    CheckCase{"LeadThenAscii", "query=%81+a", "\x81 a", QueryFault::NotText},
                    CheckCase{"Byte80", "query=%80", "\x80", QueryFault::NotText},
                    CheckCase{"ByteFF", "query=%FF%FF", "\xFF\xFF", QueryFault::NotText}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace answerd
