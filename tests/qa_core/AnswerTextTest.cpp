// A channel answer read back into characters: GBK, the page's references, and what stays.
#include "qa/core/AnswerText.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// gbk is the input, GBK bytes mixed with character references; utf8 is the exact byte string
// expected back.
struct AnswerTextRow {
    const char* name;
    std::string gbk;
    std::string utf8;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of
// AnswerTextRow.
void PrintTo(const AnswerTextRow& row, std::ostream* os) {
    *os << row.name;
}

class AnswerTextTable : public testing::TestWithParam<AnswerTextRow> {};

TEST_P(AnswerTextTable, ReadsAs) {
    EXPECT_EQ(qa::AnswerToUtf8(GetParam().gbk), GetParam().utf8);
}

// Some values worked out: &#227; is U+00E3, in UTF-8 C3 A3, and &#128512; is U+1F600, which takes
// four bytes. 1114112 is 0x110000, one past the last code point, so that reference stays as
// written. The stray FF becomes U+FFFD, bytes EF BF BD. No name function is given, so gtest
// numbers the tests and a row's name shows only through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Rows, AnswerTextTable,
    testing::Values(
        AnswerTextRow{"Ascii", "Paris is the capital of France.",
                      "Paris is the capital of France."},
        AnswerTextRow{"Gbk", "\xC7\xEB\xD3\xC3\xD3\xA2\xCE\xC4\xCC\xE1\xCE\xCA",
                      "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE"},
        AnswerTextRow{"DecimalReference", "S&#227;o Paulo is in Brazil.",
                      "S\xC3\xA3o Paulo is in Brazil."},
        AnswerTextRow{"HexReference", "S&#xE3;o and S&#XE3;o", "S\xC3\xA3o and S\xC3\xA3o"},
        AnswerTextRow{"BeyondTheBasicPlane", "ok &#128512;", "ok \xF0\x9F\x98\x80"},
        AnswerTextRow{"GbkAndReference", "\xA8\xA6&#246;", "\xC3\xA9\xC3\xB6"},
        AnswerTextRow{"Escapes", "AT&amp;T &lt;b&gt; &quot;x&quot;", "AT&T <b> \"x\""},
        // An escaped ampersand is read once: "&amp;#227;" is the text "&#227;".
        AnswerTextRow{"EscapedReferenceReadOnce", "&amp;#227;", "&#227;"},
        AnswerTextRow{"ControlCharacterStays", "a&#10;b&#13;c&#0;d&#127;",
                      "a&#10;b&#13;c&#0;d&#127;"},
        AnswerTextRow{"SurrogateStays", "&#xD800;", "&#xD800;"},
        AnswerTextRow{"PastUnicodeStays", "&#1114112; &#99999999999;", "&#1114112; &#99999999999;"},
        AnswerTextRow{"UnknownNameStays", "&nbsp; &copy;", "&nbsp; &copy;"},
        AnswerTextRow{"NotWrittenWholeStays", "a & b &#227 &# &#x; &", "a & b &#227 &# &#x; &"},
        AnswerTextRow{"StrayByte", "a\xFF", "a\xEF\xBF\xBD"}));

} // namespace
