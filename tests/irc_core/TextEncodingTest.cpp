// Telling UTF-8 from GBK, and walking characters of either.
#include <string>

#include <gtest/gtest.h>

#include "RowName.h"
#include "TextEncoding.h"
#include "core/Codec.h"

using namespace irc;

namespace {

// Checks how raw bytes are told apart as UTF-8 or GBK, how a text is cut to a byte limit without
// splitting a character, and which bytes an outgoing text is sent in. Each of the three has a
// table of rows and one parameterized test. A separate test walks a string one character at a
// time. Non-ASCII text is written as hex escapes, which shows the exact bytes and keeps the source
// file's own encoding out of the result.
struct EncodingRow {
    std::string name;
    std::string bytes;
    TextEncoding read;
};
PRINT_ROW_AS_NAME(EncodingRow)

class IncomingEncodingTable : public testing::TestWithParam<EncodingRow> {};

TEST_P(IncomingEncodingTable, ReadAs) {
    EXPECT_EQ(IncomingEncoding(GetParam().bytes), GetParam().read);
    // Ties the two functions together: text is read as GBK exactly when it is not valid UTF-8, so
    // damaged UTF-8 such as the lone "\xE4\xBD" has no third answer.
    EXPECT_EQ(ornex::text::IsValidUtf8(GetParam().bytes), GetParam().read == TextEncoding::Utf8);
}

// The rejected forms sit at the edges of UTF-8. "\xC0\xAF" and "\xE0\x80\xAF" are overlong
// spellings of "/", "\xED\xA0\x80" is the surrogate U+D800, and "\xF4\x90\x80\x80" is U+110000,
// one past the highest code point, which "\xF4\x8F\xBF\xBF" spells.
INSTANTIATE_TEST_SUITE_P(
    Texts, IncomingEncodingTable,
    testing::Values(EncodingRow{"Ascii", "hello, world\r\n", TextEncoding::Utf8},
                    EncodingRow{"Empty", "", TextEncoding::Utf8},
                    EncodingRow{"Utf8Chinese", "\xE4\xBD\xA0\xE5\xA5\xBD", TextEncoding::Utf8},
                    EncodingRow{"Utf8Accent", "caf\xC3\xA9", TextEncoding::Utf8},
                    EncodingRow{"Utf8Emoji", "\xF0\x9F\x98\x80", TextEncoding::Utf8},
                    EncodingRow{"Utf8Highest", "\xF4\x8F\xBF\xBF", TextEncoding::Utf8},
                    EncodingRow{"GbkNiHao", "\xC4\xE3\xBA\xC3", TextEncoding::Gbk},
                    EncodingRow{"GbkZhongWen", "\xD6\xD0\xCE\xC4", TextEncoding::Gbk},
                    EncodingRow{"Utf8CutShort", "\xE4\xBD", TextEncoding::Gbk},
                    EncodingRow{"Overlong", "\xC0\xAF", TextEncoding::Gbk},
                    EncodingRow{"OverlongThreeBytes", "\xE0\x80\xAF", TextEncoding::Gbk},
                    EncodingRow{"Surrogate", "\xED\xA0\x80", TextEncoding::Gbk},
                    EncodingRow{"PastUnicode", "\xF4\x90\x80\x80", TextEncoding::Gbk},
                    EncodingRow{"LoneContinuation", "a\x80", TextEncoding::Gbk},
                    EncodingRow{"FiveByteForm", "\xF8\x88\x80\x80\x80", TextEncoding::Gbk}),
    RowName{});

struct PrefixRow {
    std::string name;
    std::string text;
    std::size_t maxBytes;
    TextEncoding encoding;
    // In bytes, like maxBytes, and never more than it.
    std::size_t length;
};
PRINT_ROW_AS_NAME(PrefixRow)

class PrefixLengthTable : public testing::TestWithParam<PrefixRow> {};

TEST_P(PrefixLengthTable, EndsBetweenCharacters) {
    const PrefixRow& row = GetParam();
    EXPECT_EQ(PrefixLength(row.text, row.maxBytes, row.encoding), row.length);
}

// In "a\xE4\xBD\xA0" "b" the Chinese character covers bytes 1 to 3, so a limit of 3 falls back to
// 1 while a limit of 4 keeps it. Read as GBK, the same bytes are "a" and then pairs, so 3 fits. An
// incomplete sequence counts as single bytes, which lets a cut always move on. The literals are
// split before "b" because a hex escape would take that letter as another digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrefixLengthTable,
    testing::Values(
        PrefixRow{"FitsWhole", "abc", 5, TextEncoding::Utf8, 3},
        PrefixRow{"AsciiCut", "abcdef", 4, TextEncoding::Utf8, 4},
        PrefixRow{"Utf8NotCutInside",
                  "a\xE4\xBD\xA0"
                  "b",
                  3, TextEncoding::Utf8, 1},
        PrefixRow{"Utf8WholeCharacter",
                  "a\xE4\xBD\xA0"
                  "b",
                  4, TextEncoding::Utf8, 4},
        PrefixRow{"Utf8FourBytes", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, TextEncoding::Utf8, 4},
        PrefixRow{"Utf8StrayBytesStandAlone", "\xE4\xBD\xE4\xBD", 3, TextEncoding::Utf8, 3},
        PrefixRow{"GbkPairs", "\xC4\xE3\xBA\xC3", 3, TextEncoding::Gbk, 2},
        PrefixRow{"GbkReadsUtf8AsPairs",
                  "a\xE4\xBD\xA0"
                  "b",
                  3, TextEncoding::Gbk, 3},
        PrefixRow{"ZeroRoom", "\xC4\xE3", 0, TextEncoding::Gbk, 0}),
    RowName{});

TEST(CharLength, ValidUtf8IsWalkedInWholeSequences) {
    const std::string text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";
    std::vector<std::size_t> lengths;
    // The walk relies on CharLength being at least 1; a result of 0 would keep pos in place and
    // loop forever.
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos, TextEncoding::Utf8))
        lengths.push_back(CharLength(text, pos, TextEncoding::Utf8));
    EXPECT_EQ(lengths, (std::vector<std::size_t>{1, 2, 3, 4}));
}

// What a connection sends for a text: its own encoding when that holds every character, and
// otherwise UTF-8 for that text alone rather than "?".
struct OutgoingRow {
    std::string name;
    std::string utf8;
    TextEncoding connection;
    std::string bytes;
    TextEncoding sentIn;
    // In the connection's own encoding. The ASCII default reads the same in both encodings and so
    // never decides the choice; the rows with a Chinese channel name replace it.
    std::string names = "#c"; // what goes before the text in its line
};
PRINT_ROW_AS_NAME(OutgoingRow)

class OutgoingTable : public testing::TestWithParam<OutgoingRow> {};

TEST_P(OutgoingTable, SentAs) {
    const OutgoingText sent =
        EncodeOutgoing(GetParam().utf8, GetParam().connection, GetParam().names);
    EXPECT_EQ(sent.bytes, GetParam().bytes);
    // Checked apart from the bytes, because "Paris." is the same in both encodings and only this
    // field tells which one was chosen.
    EXPECT_EQ(sent.encoding, GetParam().sentIn);
}

// "请用英文提问", "São Paulo", "Reykjavík" (GBK has í among its pinyin letters).
const std::string kAskInEnglishUtf8 =
    "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE";
// Two bytes for each of the six characters, 12 in all, against 18 in UTF-8.
const std::string kAskInEnglishGbk = "\xC7\xEB\xD3\xC3\xD3\xA2\xCE\xC4\xCC\xE1\xCE\xCA";

// On a GBK connection the letter "\xC3\xAD" becomes "\xA8\xAA", while "\xC3\xA3" has no GBK form.
// The latter moves the whole text to UTF-8 after an ASCII name, but after a GBK name the text
// stays in GBK and the two bytes of the letter become one "?". On a UTF-8 connection the bytes
// pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Texts, OutgoingTable,
    testing::Values(
        OutgoingRow{"AsciiOnGbk", "Paris.", TextEncoding::Gbk, "Paris.", TextEncoding::Gbk},
        OutgoingRow{"AsciiOnUtf8", "Paris.", TextEncoding::Utf8, "Paris.", TextEncoding::Utf8},
        OutgoingRow{"ChineseOnGbk", kAskInEnglishUtf8, TextEncoding::Gbk, kAskInEnglishGbk,
                    TextEncoding::Gbk},
        OutgoingRow{"ChineseOnUtf8", kAskInEnglishUtf8, TextEncoding::Utf8, kAskInEnglishUtf8,
                    TextEncoding::Utf8},
        OutgoingRow{"PinyinLetterOnGbk", "Reykjav\xC3\xADk", TextEncoding::Gbk, "Reykjav\xA8\xAAk",
                    TextEncoding::Gbk},
        OutgoingRow{"PinyinLetterOnUtf8", "Reykjav\xC3\xADk", TextEncoding::Utf8,
                    "Reykjav\xC3\xADk", TextEncoding::Utf8},
        OutgoingRow{"LetterGbkLacksOnGbk", "S\xC3\xA3o Paulo", TextEncoding::Gbk,
                    "S\xC3\xA3o Paulo", TextEncoding::Utf8},
        // One character GBK lacks sends the whole text in UTF-8, Chinese included.
        OutgoingRow{"MixedOnGbk", kAskInEnglishUtf8 + " S\xC3\xA3o", TextEncoding::Gbk,
                    kAskInEnglishUtf8 + " S\xC3\xA3o", TextEncoding::Utf8},
        OutgoingRow{"EmojiOnGbk", "ok \xF0\x9F\x98\x80", TextEncoding::Gbk, "ok \xF0\x9F\x98\x80",
                    TextEncoding::Utf8},
        // A channel named in GBK ("#频道") before UTF-8 text would make the line read as GBK.
        OutgoingRow{"LetterGbkLacksAfterGbkName", "S\xC3\xA3o Paulo", TextEncoding::Gbk,
                    "S?o Paulo", TextEncoding::Gbk, "#\xC6\xB5\xB5\xC0"},
        OutgoingRow{"LetterGbkLacksAfterNameOnUtf8", "S\xC3\xA3o Paulo", TextEncoding::Utf8,
                    "S\xC3\xA3o Paulo", TextEncoding::Utf8, "#\xE9\xA2\x91\xE9\x81\x93"}),
    RowName{});

} // namespace
