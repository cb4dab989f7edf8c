// The readers of the service's data files: JSON strings as iso-codes writes them, escapes
// included.
#include "engine/DataFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace answerd {
namespace {

struct JsonStringRow {
    const char* name;
    std::string json; // the value as written between the quotes
    std::string value;
};

class JsonStringTable : public testing::TestWithParam<JsonStringRow> {};

TEST_P(JsonStringTable, Read) {
    // The row's text goes in unchanged between quotes, so its backslashes reach the reader as JSON
    // escapes. The object lies in an array under a key, one level down.
    const auto objects = ReadFlatJsonObjects("{\"a\": [{\"name\": \"" + GetParam().json + "\"}]}");
    // Stops the test here when nothing was read, since front() needs an element.
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects.front().at("name"), GetParam().value);
}

// The pair d83d, de00 joins into U+1F600, four bytes in UTF-8. A lone half becomes U+FFFD and the
// b after it survives; that literal is split because b would otherwise extend the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, JsonStringTable,
    testing::Values(JsonStringRow{"Plain", "Viet Nam", "Viet Nam"},
                    JsonStringRow{"Utf8AsItIs", "C\xC3\xB4te d'Ivoire", "C\xC3\xB4te d'Ivoire"},
                    JsonStringRow{"EscapedQuote", "a \\\"b\\\"", "a \"b\""},
                    JsonStringRow{"TwoByteEscape", "R\\u00e9union", "R\xC3\xA9union"},
                    JsonStringRow{"ThreeByteEscape", "\\u4e2d", "\xE4\xB8\xAD"},
                    JsonStringRow{"SurrogatePair", "\\ud83d\\ude00", "\xF0\x9F\x98\x80"},
                    JsonStringRow{"LoneSurrogate", "a\\ud83db",
                                  "a\xEF\xBF\xBD"
                                  "b"}),
    [](const testing::TestParamInfo<JsonStringRow>& info) { return std::string(info.param.name); });

} // namespace
} // namespace answerd
