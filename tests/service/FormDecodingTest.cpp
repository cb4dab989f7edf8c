/*
 * Checks how form-encoded text is decoded and how one parameter is taken out of a query string.
 * Two tables drive it: the first compares decoded bytes, the second looks up a single fixed key
 * and tells an absent key from an empty value.
 */
#include "FormDecoding.h"

#include <gtest/gtest.h>

namespace answerd {
namespace {

struct DecodeCase {
    const char* name;
    std::string encoded;
    std::string decoded;
};

class FormDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(FormDecodeTest, DecodesBytes) {
    EXPECT_EQ(FormDecode(GetParam().encoded), GetParam().decoded);
}

// Malformed escapes stay as written. Decoding is a single pass: in %252B the %25 becomes a percent
// sign and 2B is left alone, giving %2B and not a plus. The row with a zero byte passes its
// length, 3, because a plain literal would end at the zero.
INSTANTIATE_TEST_SUITE_P(
    Table, FormDecodeTest,
    testing::Values(DecodeCase{"PlusIsSpace", "what+is+an+apple", "what is an apple"},
                    DecodeCase{"EncodedPlusIsPlus", "1%2B1", "1+1"},
                    DecodeCase{"EncodedAmpersand", "AT%26T", "AT&T"},
                    DecodeCase{"LowerCaseHex", "%2cwhat+is+x%3f", ",what is x?"},
                    DecodeCase{"GbkBytes", "%B7%A8%B9%FA", "\xB7\xA8\xB9\xFA"},
                    DecodeCase{"RawHighBytesKept", "\xB7\xA8+x", "\xB7\xA8 x"},
                    DecodeCase{"PercentAtEnd", "100%", "100%"},
                    DecodeCase{"PercentOneDigit", "%4", "%4"},
                    DecodeCase{"PercentNotHex", "%zz%4g", "%zz%4g"},
                    DecodeCase{"NulByte", "a%00b", std::string("a\0b", 3)},
                    DecodeCase{"DoubleEncodingDecodedOnce", "%252B", "%2B"},
                    DecodeCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

struct ParameterCase {
    const char* name;
    std::string query;
    // Empty optional when the key is absent; an empty string when it is there without a value.
    std::optional<std::string> value;
};

class QueryParameterTest : public testing::TestWithParam<ParameterCase> {};

TEST_P(QueryParameterTest, FindsQueryKey) {
    EXPECT_EQ(QueryParameter(GetParam().query, "query"), GetParam().value);
}

// The query must be split at & before decoding, or AT%26T would be cut to AT. Keys are decoded
// too, so q%75ery matches, and only the first = separates key from value.
INSTANTIATE_TEST_SUITE_P(
    Table, QueryParameterTest,
    testing::Values(ParameterCase{"Only", "query=what+is+x", "what is x"},
                    ParameterCase{"AfterAnother", "lang=en&query=2%2B2", "2+2"},
                    ParameterCase{"FirstOfTwoWins", "query=one&query=two", "one"},
                    ParameterCase{"EncodedAmpersandStaysInValue", "query=AT%26T&x=1", "AT&T"},
                    ParameterCase{"EqualsInValue", "query=a=b", "a=b"},
                    ParameterCase{"NoEquals", "query", ""},
                    ParameterCase{"EmptyValue", "query=", ""},
                    ParameterCase{"EncodedKey", "q%75ery=ok", "ok"},
                    ParameterCase{"LongerKeyIsOther", "queryx=1&xquery=2", std::nullopt},
                    ParameterCase{"EmptyQuery", "", std::nullopt},
                    ParameterCase{"OnlyAmpersands", "&&&", std::nullopt}),
    [](const testing::TestParamInfo<ParameterCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace answerd
