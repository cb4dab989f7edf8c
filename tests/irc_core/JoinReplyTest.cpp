#include "JoinReply.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct JoinRow {
    std::string name;
    std::string line;
    bool inReply;
};
PRINT_ROW_AS_NAME(JoinRow)

class JoinReplyTable : public testing::TestWithParam<JoinRow> {};

TEST_P(JoinReplyTable, Classify) {
    EXPECT_EQ(irc::IsJoinReplyLine(GetParam().line, "me"), GetParam().inReply);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, JoinReplyTable,
    testing::Values(JoinRow{"OwnJoin", ":me!~me@h JOIN :#c\r\n", true},
                    JoinRow{"OwnJoinOtherCase", ":ME!~me@h JOIN #c\r\n", true},
                    JoinRow{"Topic", ":srv 332 me #c :the topic\r\n", true},
                    JoinRow{"TopicWhoTime", ":srv 333 me #c bob 1700000000\r\n", true},
                    JoinRow{"NoTopic", ":srv 331 me #c :No topic is set\r\n", true},
                    JoinRow{"Names", ":srv 353 me = #c :me @X\r\n", true},
                    JoinRow{"EndOfNames", ":srv 366 me #c :End of NAMES list\r\n", true},
                    JoinRow{"Banned", ":srv 474 me #c :Cannot join channel (+b)\r\n", true},
                    JoinRow{"OtherUsersJoin", ":bob!~b@h JOIN :#c\r\n", false},
                    JoinRow{"Question", ":bob!~b@h PRIVMSG #c :me,what is x?\r\n", false},
                    JoinRow{"Ping", "PING :x\r\n", false},
                    JoinRow{"Motd", ":srv 372 me :- hello\r\n", false},
                    JoinRow{"PrefixOnly", ":srv\r\n", false}),
    RowName{});

} // namespace
