// WithLineEnd: every line a window shows ends with a line break, whatever it came with.
#include <string>

#include <gtest/gtest.h>

#include "DisplayLines.h"
#include "RowName.h"

using namespace irc;

namespace {

// Passes each text through WithLineEnd and compares the whole result: a text already ending in CR
// LF, LF or a lone CR comes back unchanged, and any other, even an empty one, gains CR LF.
struct LineEndRow {
    std::string name;
    std::string text;
    std::string shown;
};
PRINT_ROW_AS_NAME(LineEndRow)

class WithLineEndTable : public testing::TestWithParam<LineEndRow> {};

TEST_P(WithLineEndTable, EndsWithOneLineBreak) {
    EXPECT_EQ(WithLineEnd(GetParam().text), GetParam().shown);
}

// The GBK row ends in a byte above 0x7F, which must not pass for a line break.
INSTANTIATE_TEST_SUITE_P(
    Lines, WithLineEndTable,
    testing::Values(LineEndRow{"NoLineEnd", "<me>>> hi", "<me>>> hi\r\n"},
                    LineEndRow{"CrLfKept", "<me>>> hi\r\n", "<me>>> hi\r\n"},
                    LineEndRow{"LfKept", "x\n", "x\n"}, LineEndRow{"LoneCrKept", "x\r", "x\r"},
                    LineEndRow{"EmptyGetsOne", "", "\r\n"},
                    LineEndRow{"GbkLastByteNoLineEnd", "\xC4\xE3", "\xC4\xE3\r\n"}),
    RowName{});

} // namespace
