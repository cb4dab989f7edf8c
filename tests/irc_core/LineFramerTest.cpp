// LineFramer: complete lines out of reads of at most 1023 bytes.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LineFramer.h"
#include "RowName.h"

using namespace irc;
using namespace std::string_literals;

namespace {

using Lines = std::vector<std::string>;

// The reads go into one framer in order, and expected holds the lines from all of them together.
// Lines keep their own line end, whether "\r\n" or "\n".
struct FramerRow {
    std::string name;
    std::vector<std::string> reads;
    Lines expected;
    std::size_t pending; // bytes of the unfinished tail afterwards
};
PRINT_ROW_AS_NAME(FramerRow)

class LineFramerTable : public testing::TestWithParam<FramerRow> {};

TEST_P(LineFramerTable, Lines) {
    LineFramer framer;
    Lines lines;
    // One framer serves all reads of a row, because the unfinished tail has to survive from one
    // Feed to the next.
    for (const std::string& read : GetParam().reads) {
        for (std::string& line : framer.Feed(read)) {
            lines.push_back(std::move(line));
        }
    }
    EXPECT_EQ(lines, GetParam().expected);
    // Catches bytes kept or lost without a visible line: "PING :x\r\n:a!u@h PRI" must leave the 10
    // bytes of ":a!u@h PRI".
    EXPECT_EQ(framer.PendingBytes(), GetParam().pending);
}

// Only "\n" ends a line; a "\r" elsewhere is ordinary content. A NUL drops the rest of its line
// but not the line end, so "hi\0junk\r\n" gives "hi\r\n". That dropping lasts across reads, and
// the dropped bytes are not pending: "hi\0jun" leaves 2. Literals holding a NUL need the s suffix,
// since without it the string would stop at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Reads, LineFramerTable,
    testing::Values(
        FramerRow{"OneLine", {"PING :a\r\n"}, {"PING :a\r\n"}, 0},
        FramerRow{"LineAcrossTwoReads",
                  {":a!u@h PRIVMSG #c :o", "ne\r\n"},
                  {":a!u@h PRIVMSG #c :one\r\n"},
                  0},
        FramerRow{"SeveralLinesInOneRead",
                  {":a!u@h PRIVMSG #c :one\r\nPING :x\r\n:b!u@h JOIN #c\r\n"},
                  {":a!u@h PRIVMSG #c :one\r\n", "PING :x\r\n", ":b!u@h JOIN #c\r\n"},
                  0},
        FramerRow{"CompleteLineThenTail", {"PING :x\r\n:a!u@h PRI"}, {"PING :x\r\n"}, 10},
        FramerRow{"TailOverManyReads",
                  {":a", "!u", "@h P", "RIVMSG", " #c :", "hi", "\r", "\n"},
                  {":a!u@h PRIVMSG #c :hi\r\n"},
                  0},
        FramerRow{"CRAndLFInSeparateReads",
                  {"PING :x\r", "\nPING :y\r\n"},
                  {"PING :x\r\n", "PING :y\r\n"},
                  0},
        FramerRow{"LoneLFEndsLine", {"a\nb\n"}, {"a\n", "b\n"}, 0},
        FramerRow{"BareCRIsNoLineEnd", {"a\rb\r\n"}, {"a\rb\r\n"}, 0},
        FramerRow{"EmptyLines", {"\r\n\n"}, {"\r\n", "\n"}, 0},
        FramerRow{"EmptyReadChangesNothing", {"ab", "", "c\n"}, {"abc\n"}, 0},
        FramerRow{"NoLineEndYet", {"PING :x"}, {}, 7},
        FramerRow{"NulDropsRestOfLine", {"hi\0junk\r\nPING :x\r\n"s}, {"hi\r\n", "PING :x\r\n"}, 0},
        FramerRow{"NulAtStartOfLine", {"\0hi\r\n"s}, {"\r\n"}, 0},
        FramerRow{"NulBeforeLoneLF", {"hi\0x\n"s}, {"hi\n"}, 0},
        FramerRow{"NulThenLineEndInNextRead", {"hi\0jun"s, "k\r", "\nok\n"}, {"hi\r\n", "ok\n"}, 0},
        FramerRow{"NulRightBeforeCR", {"hi\0\r\n"s}, {"hi\r\n"}, 0},
        FramerRow{"NulInTailDropsItsRest", {"hi\0jun"s}, {}, 2}),
    RowName{});

// A stream of server lines of many lengths, read in 1023-byte pieces as the socket gives them.
std::string Stream(Lines& lines) {
    std::string stream;
    for (std::size_t i = 0; i < 200; ++i) {
        // The filler length steps by 37 modulo 700, so all 200 lines differ in length: i = 19
        // gives 703 % 700 = 3 letters. The changing letter makes a swapped or merged line visible.
        std::string line =
            ":srv 372 me :" + std::string((i * 37) % 700, static_cast<char>('a' + i % 26)) + "\r\n";
        stream += line;
        lines.push_back(std::move(line));
    }
    return stream;
}

TEST(LineFramerReads, StreamReadIn1023BytePiecesGivesEveryLineWhole) {
    Lines expected;
    const std::string stream = Stream(expected);
    // Offset 0 stands for a full first read. The others shift each later cut by the size of the
    // first piece.
    for (std::size_t offset : {0u, 1u, 511u, 1022u}) {
        LineFramer framer;
        Lines lines;
        std::size_t pos = 0;
        // The first read is shorter, so the cuts fall at many places in the lines.
        std::size_t size = offset == 0 ? LineFramer::kMaxRead : offset;
        // substr shortens the last piece by itself. pos may then pass the end, which the loop
        // condition catches before substr could throw for it.
        while (pos < stream.size()) {
            for (std::string& line : framer.Feed(stream.substr(pos, size))) {
                lines.push_back(std::move(line));
            }
            pos += size;
            size = LineFramer::kMaxRead;
        }
        EXPECT_EQ(lines, expected) << "first read of " << offset;
        EXPECT_EQ(framer.PendingBytes(), 0u);
    }
}

TEST(LineFramerReads, WelcomeOf1023AndThe221BytesBehindIt) {
    // ngircd's welcome: a full read that ends inside a line, then the rest of it.
    std::string first = ":srv 001 me :Welcome\r\n";
    // The 13 is the length of ":srv 372 me :". The welcome line takes 22 bytes, so 1023 - 22 - 13
    // = 988 letters fill the read exactly and leave its second line without an end.
    first += ":srv 372 me :" + std::string(1023 - first.size() - 13, 'm');
    ASSERT_EQ(first.size(), LineFramer::kMaxRead);
    const std::string second = "\r\nPING :srv\r\n" + std::string(":srv 376 me :End\r\n");

    LineFramer framer;
    const Lines a = framer.Feed(first);
    ASSERT_EQ(a.size(), 1u);
    const Lines b = framer.Feed(second);
    ASSERT_EQ(b.size(), 3u);
    // The tail begins right after the first line, at byte 22, and the line end at the front of the
    // second read completes it.
    EXPECT_EQ(b[0], first.substr(a[0].size()) + "\r\n");
    EXPECT_EQ(b[1], "PING :srv\r\n");
}

// 1021 letters and the two bytes of the line end make 1023, so nothing may stay behind for a next
// read.
TEST(LineFramerReads, LineOfOneFullReadIsWhole) {
    const std::string line = std::string(LineFramer::kMaxRead - 2, 'x') + "\r\n";
    LineFramer framer;
    EXPECT_EQ(framer.Feed(line), Lines{line});
}

// The line has 1024 bytes, so the first read stops between "\r" and "\n". The "\r" has to be held
// and counted as pending until the "\n" arrives.
TEST(LineFramerReads, LineOneByteOverAFullReadEndsWithTheNextRead) {
    const std::string line = std::string(LineFramer::kMaxRead - 1, 'x') + "\r\n";
    LineFramer framer;
    EXPECT_TRUE(framer.Feed(line.substr(0, LineFramer::kMaxRead)).empty());
    EXPECT_EQ(framer.PendingBytes(), LineFramer::kMaxRead);
    EXPECT_EQ(framer.Feed("\n"), Lines{line});
}

TEST(LineFramerReads, OverLongLineIsDeliveredCutAndMemoryStaysBounded) {
    LineFramer framer;
    const std::string chunk(LineFramer::kMaxRead, 'z');
    Lines lines;
    for (int i = 0; i < 200; ++i) { // about 200 KiB without a line end
        for (std::string& line : framer.Feed(chunk)) {
            lines.push_back(std::move(line));
        }
        // Checked after each read, because the bound must hold while the line is still growing.
        // The 2 bytes left free are those of the line end.
        ASSERT_LE(framer.PendingBytes(), LineFramer::kMaxLineBytes - 2);
    }
    for (std::string& line : framer.Feed("zz\r\nPING :x\r\n")) {
        lines.push_back(std::move(line));
    }
    ASSERT_EQ(lines.size(), 2u);
    // The cut line with its "\r\n" is exactly kMaxLineBytes long. Exactly two lines in total means
    // the surplus, the final "zz" included, was dropped and not delivered as a line of its own,
    // and that the next line is unharmed.
    EXPECT_EQ(lines[0], std::string(LineFramer::kMaxLineBytes - 2, 'z') + "\r\n");
    EXPECT_EQ(lines[1], "PING :x\r\n");
}

// Counterpart of the cut line: content and line end together reach the bound exactly, and not a
// byte may be lost.
TEST(LineFramerReads, LineAtTheBoundIsWhole) {
    LineFramer framer;
    const std::string line = std::string(LineFramer::kMaxLineBytes - 2, 'y') + "\r\n";
    const Lines lines = framer.Feed(line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], line);
}

// Without the Reset the old tail would run into the next line and give ":a!u@h PRIVPING :x\r\n".
TEST(LineFramerReads, ResetForgetsTheTail) {
    LineFramer framer;
    framer.Feed(":a!u@h PRIV");
    framer.Reset();
    EXPECT_EQ(framer.Feed("PING :x\r\n"), Lines{"PING :x\r\n"});
}

} // namespace
