// The shared codec: walking GBK and UTF-8 without cutting a character, telling valid text,
// and converting between the two through the C library, each a table of the bytes the IRC
// wire, the chat windows and the answer pages meet.
#include "core/Codec.h"

#include <gtest/gtest.h>

#include <ostream>
#include <optional>
#include <string>

namespace {

using namespace ornex::text;

struct PrefixRow {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::size_t length;
};

void PrintTo(const PrefixRow& row, std::ostream* os) {
    *os << row.name;
}

class GbkPrefixTable : public testing::TestWithParam<PrefixRow> {};

TEST_P(GbkPrefixTable, EndsBetweenCharacters) {
    const PrefixRow& row = GetParam();
    EXPECT_EQ(GbkPrefixLength(row.text, row.maxBytes), row.length);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GbkPrefixTable,
    testing::Values(PrefixRow{"ShortTextWhole", "abc", 10, 3},
                    PrefixRow{"AsciiCutAtTheBound", "abcdef", 4, 4},
                    PrefixRow{"PairNotSplit", "a\xC4\xE3", 2, 1},
                    PrefixRow{"PairFitsExactly", "a\xC4\xE3", 3, 3},
                    PrefixRow{"TrailByteThatLooksLikeALead", "\xC4\xC4\xC4\xC4", 3, 2},
                    // A lead byte with a blank after it is still one character.
                    PrefixRow{"LeadThenBlank", "\x81 x", 1, 0},
                    PrefixRow{"LoneLeadAtTheEnd", "ab\x81", 2, 2},
                    PrefixRow{"LoneLeadAtTheEndFits", "ab\x81", 3, 3},
                    PrefixRow{"ByteBelowTheLeadRange", "\x80\x80", 1, 1},
                    PrefixRow{"ByteAboveTheLeadRange", "\xFF\xFF", 1, 1},
                    PrefixRow{"ZeroBound", "\xC4\xE3", 0, 0}),
    [](const testing::TestParamInfo<PrefixRow>& info) { return info.param.name; });

TEST(GbkCharLength, WalksWholeCharacters) {
    const std::string text = "a\xC4\xE3\x81";
    EXPECT_EQ(GbkCharLength(text, 0), 1u);
    EXPECT_EQ(GbkCharLength(text, 1), 2u);
    EXPECT_EQ(GbkCharLength(text, 3), 1u); // a lead byte at the very end stands alone
    EXPECT_TRUE(IsGbkLeadByte(0x81));
    EXPECT_TRUE(IsGbkLeadByte(0xFE));
    EXPECT_FALSE(IsGbkLeadByte(0x80));
    EXPECT_FALSE(IsGbkLeadByte(0xFF));
}

struct Utf8PrefixRow {
    const char* name;
    std::string text;
    std::size_t maxBytes;
    std::size_t length;
};

void PrintTo(const Utf8PrefixRow& row, std::ostream* os) {
    *os << row.name;
}

class Utf8PrefixTable : public testing::TestWithParam<Utf8PrefixRow> {};

TEST_P(Utf8PrefixTable, EndsBetweenCharacters) {
    const Utf8PrefixRow& row = GetParam();
    EXPECT_EQ(Utf8PrefixLength(row.text, row.maxBytes), row.length);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, Utf8PrefixTable,
    testing::Values(Utf8PrefixRow{"FitsWhole", "abc", 5, 3},
                    Utf8PrefixRow{"ThreeBytesNotCut", "a\xE4\xBD\xA0", 3, 1},
                    Utf8PrefixRow{"ThreeBytesFit", "a\xE4\xBD\xA0", 4, 4},
                    Utf8PrefixRow{"FourBytesNotCut", "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 7, 4},
                    // Bytes that start no sequence stand alone, so any cut between them is fine.
                    Utf8PrefixRow{"StrayBytesStandAlone", "\xE4\xBD\xE4\xBD", 3, 3},
                    Utf8PrefixRow{"ZeroBound", "\xC3\xA9", 0, 0}),
    [](const testing::TestParamInfo<Utf8PrefixRow>& info) { return info.param.name; });

struct FormRow {
    const char* name;
    std::string bytes;
    bool utf8; // IsValidUtf8
    bool gbk;  // IsWellFormedGbk
};

void PrintTo(const FormRow& row, std::ostream* os) {
    *os << row.name;
}

class FormTable : public testing::TestWithParam<FormRow> {};

TEST_P(FormTable, Recognises) {
    const FormRow& row = GetParam();
    EXPECT_EQ(IsValidUtf8(row.bytes), row.utf8);
    EXPECT_EQ(IsWellFormedGbk(row.bytes), row.gbk);
    // Valid UTF-8 walks in whole sequences to its very end.
    std::size_t pos = 0;
    while (pos < row.bytes.size() && Utf8SequenceLength(row.bytes, pos) != 0)
        pos += Utf8SequenceLength(row.bytes, pos);
    EXPECT_EQ(pos == row.bytes.size(), row.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FormTable,
    testing::Values(FormRow{"Empty", "", true, true},
                    FormRow{"Ascii", "capital of France\r\n", true, true},
                    FormRow{"GbkNiHao", "\xC4\xE3\xBA\xC3", false, true},
                    // Most UTF-8 Chinese is well-formed GBK as well: UTF-8 is tried first.
                    FormRow{"Utf8NiHao", "\xE4\xBD\xA0\xE5\xA5\xBD", true, true},
                    FormRow{"Utf8Accent", "caf\xC3\xA9", true, true},
                    FormRow{"Utf8FourBytes", "\xF0\x9F\x98\x80", true, true},
                    FormRow{"Utf8Highest", "\xF4\x8F\xBF\xBF", true, true},
                    FormRow{"Utf8NotGbk", "\xE2\x82\xAC!", true, false},
                    FormRow{"Utf8CutShort", "\xE4\xBD", false, true},
                    FormRow{"OverlongTwoBytes", "\xC0\xAF", false, true},
                    FormRow{"OverlongThreeBytes", "\xE0\x80\xAF", false, false},
                    FormRow{"OverlongFourBytes", "\xF0\x80\x80\xAF", false, false},
                    FormRow{"Surrogate", "\xED\xA0\x80", false, false},
                    FormRow{"PastLastCodePoint", "\xF4\x90\x80\x80", false, false},
                    // A lenient decoder reads F8 as a four-byte lead: it starts nothing.
                    FormRow{"LeadF8", "\xF8\x90\x81\x80", false, true},
                    FormRow{"FiveByteForm", "\xF8\x88\x80\x80\x80", false, false},
                    FormRow{"LoneContinuation", "a\x80", false, false},
                    FormRow{"GbkTrail7F", "\x81\x7F", false, false},
                    FormRow{"GbkLeadAtTheEnd", "ab\x81", false, false},
                    FormRow{"ByteFF", "\xFF\xFF", false, false}),
    [](const testing::TestParamInfo<FormRow>& info) { return info.param.name; });

TEST(NextCodePoint, DecodesWholeSequencesAndStrayBytesAsReplacement) {
    const std::string text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80\xC0\xAF";
    std::u32string decoded;
    for (std::size_t pos = 0; pos < text.size();)
        decoded += NextCodePoint(text, pos);
    EXPECT_EQ(decoded,
              (std::u32string{U'a', 0xE9, 0x4F60, 0x1F600, kReplacementChar, kReplacementChar}));
    std::string encoded;
    for (const char32_t codePoint : decoded.substr(0, 4))
        AppendUtf8(encoded, codePoint);
    EXPECT_EQ(encoded, text.substr(0, 10));
}

struct FromGbkRow {
    const char* name;
    std::string gbk;
    std::string utf8;
};

void PrintTo(const FromGbkRow& row, std::ostream* os) {
    *os << row.name;
}

class FromGbkTable : public testing::TestWithParam<FromGbkRow> {};

TEST_P(FromGbkTable, Reads) {
    EXPECT_EQ(GbkToUtf8(GetParam().gbk), GetParam().utf8);
}

const std::string kFffd = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Rows, FromGbkTable,
    testing::Values(
        FromGbkRow{"Ascii", "hello, world\r\n", "hello, world\r\n"},
        FromGbkRow{"NulKept", std::string("a\0b", 3), std::string("a\0b", 3)},
        FromGbkRow{"NiHao", "\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
        FromGbkRow{"PinyinE", "caf\xA8\xA6", "caf\xC3\xA9"},
        // Code page 936, which GBK clients send, has the euro sign as one byte.
        FromGbkRow{"EuroByte", "\x80", "\xE2\x82\xAC"},
        FromGbkRow{"LeadCutAtTheEnd", "ab\x81", "ab" + kFffd},
        FromGbkRow{"LeadThenBlank", "\x81 a", kFffd + " a"},
        FromGbkRow{"ByteFF",
                   "a\xFF"
                   "b",
                   "a" + kFffd + "b"},
        // Well-formed but unassigned: the lead byte is bad, the byte after it is read again.
        FromGbkRow{"UnassignedPair", "\xA1\x40", kFffd + "@"},
        // GB18030's four-byte form is no GBK: each lead byte is bad, the digits are kept.
        FromGbkRow{"Gb18030FourBytes", "\x81\x30\x81\x30", kFffd + "0" + kFffd + "0"}),
    [](const testing::TestParamInfo<FromGbkRow>& info) { return info.param.name; });

struct ToGbkRow {
    const char* name;
    std::string utf8;
    std::string questionMark;       // Unmappable::QuestionMark
    std::string characterReference; // Unmappable::CharacterReference
};

void PrintTo(const ToGbkRow& row, std::ostream* os) {
    *os << row.name;
}

class ToGbkTable : public testing::TestWithParam<ToGbkRow> {};

TEST_P(ToGbkTable, Writes) {
    EXPECT_EQ(Utf8ToGbk(GetParam().utf8, Unmappable::QuestionMark), GetParam().questionMark);
    EXPECT_EQ(Utf8ToGbk(GetParam().utf8, Unmappable::CharacterReference),
              GetParam().characterReference);
    // Whole exactly when nothing was unmappable, that is when both ways wrote the same; the
    // rest goes as the UTF-8 it was.
    const bool whole = GetParam().questionMark == GetParam().characterReference;
    EXPECT_EQ(Utf8ToWholeGbk(GetParam().utf8),
              whole ? std::optional<std::string>(GetParam().questionMark) : std::nullopt);
    EXPECT_EQ(Utf8ToGbkElseUtf8(GetParam().utf8),
              whole ? GetParam().questionMark : GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ToGbkTable,
    testing::Values(ToGbkRow{"Ascii", "what is x?", "what is x?", "what is x?"},
                    ToGbkRow{"NiHao", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xC4\xE3\xBA\xC3",
                             "\xC4\xE3\xBA\xC3"},
                    ToGbkRow{"Star", "\xE2\x98\x85", "\xA1\xEF", "\xA1\xEF"},
                    ToGbkRow{"Euro", "\xE2\x82\xAC", "\x80", "\x80"},
                    ToGbkRow{"AccentGbkLacks", "\xC3\xA9\xC3\xB6", "\xA8\xA6?", "\xA8\xA6&#246;"},
                    // A character of four bytes is one character.
                    ToGbkRow{"FourBytes",
                             "a\xF0\x9F\x98\x80"
                             "b",
                             "a?b", "a&#128512;b"},
                    // In GB18030 (A8 BC), not in GBK.
                    ToGbkRow{"Gb18030Only", "\xE1\xB8\xBF", "?", "&#7743;"},
                    ToGbkRow{"ReplacementChar", "\xEF\xBF\xBD", "?", "&#65533;"},
                    // Bytes that are not UTF-8 count as U+FFFD each.
                    ToGbkRow{"StrayByte",
                             "a\xFF"
                             "b",
                             "a?b", "a&#65533;b"},
                    ToGbkRow{"CutSequence", "a\xE4\xBD", "a??", "a&#65533;&#65533;"}),
    [](const testing::TestParamInfo<ToGbkRow>& info) { return info.param.name; });

struct IncomingRow {
    const char* name;
    std::string bytes;
    std::string utf8;
};

void PrintTo(const IncomingRow& row, std::ostream* os) {
    *os << row.name;
}

class IncomingTable : public testing::TestWithParam<IncomingRow> {};

TEST_P(IncomingTable, ReadsUtf8WhenValidElseGbk) {
    EXPECT_EQ(Utf8OrGbkToUtf8(GetParam().bytes), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, IncomingTable,
    testing::Values(IncomingRow{"Ascii", "hello", "hello"},
                    IncomingRow{"Utf8Kept", "\xE4\xBD\xA0\xE5\xA5\xBD", "\xE4\xBD\xA0\xE5\xA5\xBD"},
                    IncomingRow{"Utf8FourBytesKept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                    IncomingRow{"GbkRead", "\xC4\xE3\xBA\xC3", "\xE4\xBD\xA0\xE5\xA5\xBD"},
                    // One reading for the whole text: a GBK character makes its UTF-8 look GBK too.
                    IncomingRow{"MixedReadAsGbk", "caf\xC3\xA9 \xC4\xE3",
                                "caf\xE8\x8C\x85 \xE4\xBD\xA0"},
                    IncomingRow{"OverlongReadAsGbk", "\xC0\xAF", "\xE8\x9C\xA1"},
                    IncomingRow{"NeitherKeepsTheRest",
                                "a\xFF"
                                "b",
                                "a" + kFffd + "b"}),
    [](const testing::TestParamInfo<IncomingRow>& info) { return info.param.name; });

} // namespace
