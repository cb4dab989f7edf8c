// The chat log's file names and line form.
#include <string>

#include <gtest/gtest.h>

#include "LogFiles.h"
#include "RowName.h"

using namespace irc;

namespace {

// Month, day and time are single digits on purpose, so that missing zero padding shows: 2026-03-07
// and 09:05:04.
constexpr LogStamp kStamp{2026, 3, 7, 9, 5, 4};

// Network and target are given as the user or server spells them; path is the whole relative path
// with the day as file name.
struct PathRow {
    std::string name;
    std::string network;
    std::string target;
    CaseMapping mapping;
    std::string path;
};
PRINT_ROW_AS_NAME(PathRow)

class LogFilePathTable : public testing::TestWithParam<PathRow> {};

TEST_P(LogFilePathTable, Path) {
    const PathRow& row = GetParam();
    EXPECT_EQ(LogFilePath(row.network, row.target, row.mapping, kStamp), row.path);
}

constexpr CaseMapping kRfc = CaseMapping::Rfc1459;

// Names are folded under the mapping, so "#Chan" and "#chan" share a log; strict rfc1459 differs
// in leaving "^" alone. Bytes unfit for a name become "%" and two hex digits: "/" gives "%2F". A
// leading dot is escaped too, so ".." becomes "%2E." and cannot climb a directory. An empty name
// becomes a lone "%", which no escaped name can equal.
INSTANTIATE_TEST_SUITE_P(
    Names, LogFilePathTable,
    testing::Values(
        PathRow{"Channel", "ExampleNet", "#chan", kRfc, "examplenet/#chan/2026-03-07.log"},
        PathRow{"ChannelCaseFolded", "ExampleNet", "#Chan", kRfc,
                "examplenet/#chan/2026-03-07.log"},
        PathRow{"BracketsFoldRfc1459", "net", "#A[B]\\^", kRfc, "net/#a{b}|~/2026-03-07.log"},
        PathRow{"BracketsKeptAscii", "net", "#A[B]", CaseMapping::Ascii,
                "net/#a[b]/2026-03-07.log"},
        PathRow{"CaretKeptStrict", "net", "#A^", CaseMapping::StrictRfc1459,
                "net/#a^/2026-03-07.log"},
        PathRow{"Nick", "irc.example.org", "Bob", kRfc, "irc.example.org/bob/2026-03-07.log"},
        PathRow{"SlashEscaped", "net", "#a/../b", kRfc, "net/#a%2F..%2Fb/2026-03-07.log"},
        PathRow{"LeadingDotEscaped", "..", "..", kRfc, "%2E./%2E./2026-03-07.log"},
        PathRow{"PercentEscaped", "net", "#100%", kRfc, "net/#100%25/2026-03-07.log"},
        PathRow{"ControlByteEscaped", "net", "#a\tb", kRfc, "net/#a%09b/2026-03-07.log"},
        PathRow{"EmptyNames", "", "", kRfc, "%/%/2026-03-07.log"},
        PathRow{"Utf8Kept", "net", "#\xE4\xB8\xAD\xE6\x96\x87", kRfc,
                "net/#\xE4\xB8\xAD\xE6\x96\x87/2026-03-07.log"}),
    RowName{});

// This holds because "%" is itself escaped: "#a/b" becomes "#a%2Fb", while a channel really named
// "#a%2Fb" becomes "#a%252Fb".
TEST(SafeFileName, DifferentNamesNeverShareAFile) {
    EXPECT_NE(SafeFileName("#a/b"), SafeFileName("#a%2Fb"));
    EXPECT_NE(SafeFileName(".x"), SafeFileName("%2Ex"));
    EXPECT_EQ(SafeFileName("a.b"), "a.b"); // a dot inside a name is harmless
}

// logged is the complete output for text, which may be several stamped lines or nothing.
struct LineRow {
    std::string name;
    std::string text;
    std::string logged;
};
PRINT_ROW_AS_NAME(LineRow)

class LogLinesTable : public testing::TestWithParam<LineRow> {};

TEST_P(LogLinesTable, Logged) {
    EXPECT_EQ(LogLines(GetParam().text, kStamp), GetParam().logged);
}

// Each line that has content gets its own stamp and ends in a plain "\n", even if the text had
// "\r\n" or no line end. Colour codes vanish with their digits, so "\x03" and "4,12" leave only
// "red". Some literals are split because a hex escape takes in every hex digit after it:
// "\x02bold" would read the "b" as part of the number.
INSTANTIATE_TEST_SUITE_P(
    Texts, LogLinesTable,
    testing::Values(LineRow{"OneLine", " <bob>>> hi\n", "[2026-03-07 09:05:04]  <bob>>> hi\n"},
                    LineRow{"NoLineEnd", "hi", "[2026-03-07 09:05:04] hi\n"},
                    LineRow{"CrLf", "a\r\nb\r\n",
                            "[2026-03-07 09:05:04] a\n[2026-03-07 09:05:04] b\n"},
                    LineRow{"EmptyLinesLeftOut", "\n\na\n\n", "[2026-03-07 09:05:04] a\n"},
                    LineRow{"FormattingRemoved",
                            "\x02"
                            "bold\x02 \x03"
                            "4,12red\x0F",
                            "[2026-03-07 09:05:04] bold red\n"},
                    LineRow{"ControlBytesRemoved",
                            "a\tb\x07"
                            "c\x7F",
                            "[2026-03-07 09:05:04] abc\n"},
                    LineRow{"Utf8Kept", "\xE4\xBD\xA0\xE5\xA5\xBD\n",
                            "[2026-03-07 09:05:04] \xE4\xBD\xA0\xE5\xA5\xBD\n"},
                    LineRow{"NothingToLog", "\r\n", ""}),
    RowName{});

} // namespace
