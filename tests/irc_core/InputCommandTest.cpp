// ParseInputLine: what a typed line asks for.
#include <string>

#include <gtest/gtest.h>

#include "InputCommand.h"
#include "RowName.h"

using namespace irc;

namespace {

// Checks how ParseInputLine sorts a typed line into a join, a message or something dropped, and
// what argument comes with it. A line counts as a command only if its first character is a slash.
struct InputRow {
    std::string name;
    std::string line;
    InputCommand::Kind kind;
    std::string argument;
};
PRINT_ROW_AS_NAME(InputRow)

class ParseInputLineTable : public testing::TestWithParam<InputRow> {};

TEST_P(ParseInputLineTable, Command) {
    const InputCommand command = ParseInputLine(GetParam().line);
    EXPECT_EQ(command.kind, GetParam().kind);
    EXPECT_EQ(command.argument, GetParam().argument);
}

// The command word runs from the slash to the first space and is then trimmed and compared without
// regard to case; the argument is the rest, that space included. So "/\tjoin\t #c" is a join with
// " #c". In "/ JOIN #c" the word is empty, and in "/JOIN\t#c" it is "JOIN\t#c", so both are
// dropped with no argument.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseInputLineTable,
    testing::Values(
        InputRow{"JoinLowerCaseKeepsSpaceAndCase", "/join #c", InputCommand::Join, " #c"},
        InputRow{"JoinArgumentCaseKept", "/JoIn #Chan", InputCommand::Join, " #Chan"},
        InputRow{"JoinAlone", "/JOIN", InputCommand::Join, ""},
        InputRow{"JoinTwoSpaces", "/JOIN  #c", InputCommand::Join, "  #c"},
        InputRow{"JoinTrailingCRTrimmed", "/JOIN\r", InputCommand::Join, ""},
        InputRow{"JoinWordTrimmedOfTabs", "/\tjoin\t #c", InputCommand::Join, " #c"},
        InputRow{"SpaceBeforeCommandWord", "/ JOIN #c", InputCommand::Dropped, ""},
        InputRow{"TabIsNoSeparator", "/JOIN\t#c", InputCommand::Dropped, ""},
        InputRow{"LongerWord", "/JOINED #c", InputCommand::Dropped, ""},
        InputRow{"Nick", "/NICK x", InputCommand::Dropped, ""},
        InputRow{"Privmsg", "/PRIVMSG x hi", InputCommand::Dropped, ""},
        InputRow{"SlashAlone", "/", InputCommand::Dropped, ""},
        InputRow{"SlashSpaces", "/   ", InputCommand::Dropped, ""},
        InputRow{"Message", "hi", InputCommand::Message, "hi"},
        InputRow{"MessageStartingWithSpace", " /join #c", InputCommand::Message, " /join #c"},
        InputRow{"MessageGbk", "\xC4\xE3\xBA\xC3", InputCommand::Message, "\xC4\xE3\xBA\xC3"},
        InputRow{"EmptyLineIsMessage", "", InputCommand::Message, ""}),
    RowName{});

} // namespace
