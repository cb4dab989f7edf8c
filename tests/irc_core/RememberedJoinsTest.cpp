// The JOIN lines for a remembered network's channels: keyless ones together, keyed ones each on
// a line of their own, and entries that could not be a channel left out.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RememberedJoins.h"
#include "RowName.h"

using namespace irc;

namespace {

struct JoinRow {
    std::string name;
    std::vector<std::string> entries;
    std::vector<std::string> lines;
};
PRINT_ROW_AS_NAME(JoinRow)

class RememberedJoins : public testing::TestWithParam<JoinRow> {};

TEST_P(RememberedJoins, Lines) {
    EXPECT_EQ(RememberedJoinLines(GetParam().entries), GetParam().lines);
}

const std::string kLongName = "#" + std::string(600, 'a');

INSTANTIATE_TEST_SUITE_P(
    Entries, RememberedJoins,
    testing::Values(
        JoinRow{"None", {}, {}},
        JoinRow{"KeylessTogether", {"#a", "#b", "&c"}, {"JOIN #a,#b,&c\r\n"}},
        JoinRow{"KeyedOnTheirOwnAfterTheRest",
                {"#locked secret", "#open", "#other k2"},
                {"JOIN #open\r\n", "JOIN #locked secret\r\n", "JOIN #other k2\r\n"}},
        JoinRow{"NotChannels", {"nick", "", " ", "#a,#b", "#bad\rname"}, {}},
        JoinRow{"KeyWithBlankOrComma", {"#c two words", "#d k,x", "#e ok"}, {"JOIN #e ok\r\n"}},
        JoinRow{"TooLongForALine", {kLongName, kLongName + " key", "#fits"}, {"JOIN #fits\r\n"}}),
    RowName());

} // namespace
