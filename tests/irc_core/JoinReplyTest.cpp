// Which lines answer a JOIN, how, and for which channel.
#include "JoinReply.h"
#include "RowName.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using K = irc::JoinReply::Kind;

// Splits one line per row, passes it to ReadJoinReply with "me" as the own nick, and compares the
// kind of reply, its channel and the channel forwarded to. The rows cover the own JOIN, numerics
// that describe a channel, numerics that refuse or forward the join, and lines that answer no join
// at all. For those last ones the kind is None and both channel fields must be empty.
struct JoinRow {
    std::string name;
    std::string line;
    K kind;
    std::string channel;
    // Empty unless the row sets it, so a row that leaves it off also checks that no forward is
    // reported.
    std::string forwardedTo = {};
};
PRINT_ROW_AS_NAME(JoinRow)

class JoinReplyTable : public testing::TestWithParam<JoinRow> {};

TEST_P(JoinReplyTable, KindAndChannel) {
    // The split message is a temporary that is gone after this statement, while the row's line
    // lives on. So whatever the reply still refers to below has to lie in the line, not in the
    // message object.
    const irc::JoinReply reply = irc::ReadJoinReply(irc::SplitIrcMessage(GetParam().line), "me");
    EXPECT_EQ(reply.kind, GetParam().kind);
    EXPECT_EQ(std::string(reply.channel), GetParam().channel);
    EXPECT_EQ(std::string(reply.forwardedTo), GetParam().forwardedTo);
}

// The own nick is matched without regard to case, so ":ME!~me@h" is still a Joined. In most
// numerics the channel follows the nick, but 353 may put a "=" between them, and both forms must
// give "#c". Kind and channel go together: a JOIN without a channel, a 332 with an empty one and a
// 470 that names no target are all None, although their commands alone would fit.
INSTANTIATE_TEST_SUITE_P(
    Lines, JoinReplyTable,
    testing::Values(
        JoinRow{"OwnJoin", ":me!~me@h JOIN :#c\r\n", K::Joined, "#c"},
        JoinRow{"OwnJoinOtherCase", ":ME!~me@h JOIN #c\r\n", K::Joined, "#c"},
        JoinRow{"OwnJoinExtended", ":me!~me@h JOIN #c acct :Real Name\r\n", K::Joined, "#c"},
        JoinRow{"OwnJoinWithoutChannel", ":me!~me@h JOIN\r\n", K::None, ""},
        JoinRow{"Topic", ":srv 332 me #c :the topic\r\n", K::Detail, "#c"},
        JoinRow{"TopicWhoTime", ":srv 333 me #c bob 1700000000\r\n", K::Detail, "#c"},
        JoinRow{"NoTopic", ":srv 331 me #c :No topic is set\r\n", K::Detail, "#c"},
        JoinRow{"Names", ":srv 353 me = #c :me @X\r\n", K::Detail, "#c"},
        JoinRow{"NamesWithoutKind", ":srv 353 me #c :me @X\r\n", K::Detail, "#c"},
        JoinRow{"EndOfNames", ":srv 366 me #c :End of NAMES list\r\n", K::Detail, "#c"},
        JoinRow{"NoSuchChannel", ":srv 403 me #nope :No such channel\r\n", K::Refused, "#nope"},
        JoinRow{"TooManyChannels", ":srv 405 me #c :Too many channels\r\n", K::Refused, "#c"},
        JoinRow{"Unavailable", ":srv 437 me #c :Temporarily unavailable\r\n", K::Refused, "#c"},
        JoinRow{"Full", ":srv 471 me #c :Cannot join channel (+l)\r\n", K::Refused, "#c"},
        JoinRow{"InviteOnly", ":srv 473 me #c :Cannot join channel (+i)\r\n", K::Refused, "#c"},
        JoinRow{"Banned", ":srv 474 me #c :Cannot join channel (+b)\r\n", K::Refused, "#c"},
        JoinRow{"BadKey", ":srv 475 me #c :Cannot join channel (+k)\r\n", K::Refused, "#c"},
        JoinRow{"BadMask", ":srv 476 me &c :Bad Channel Mask\r\n", K::Refused, "&c"},
        JoinRow{"NeedsRegistration", ":srv 477 me #c :Need to register\r\n", K::Refused, "#c"},
        JoinRow{"BadName", ":srv 479 me #c\x07 :Illegal channel name\r\n", K::Refused, "#c\x07"},
        JoinRow{"TlsOnly", ":srv 489 me #c :Cannot join channel (+z)\r\n", K::Refused, "#c"},
        JoinRow{"OpersOnly", ":srv 520 me #c :Cannot join channel (+O)\r\n", K::Refused, "#c"},
        JoinRow{"Forwarded", ":srv 470 me #c ##c :Forwarding to another channel\r\n", K::Forwarded,
                "#c", "##c"},
        JoinRow{"ForwardedNowhere", ":srv 470 me #c :Forwarding to another channel\r\n", K::None,
                ""},
        // 437 also refuses a nick: no channel, no join reply.
        JoinRow{"UnavailableNick", ":srv 437 me bob :Temporarily unavailable\r\n", K::None, ""},
        JoinRow{"TopicOfNoChannel", ":srv 332 me :\r\n", K::None, ""},
        JoinRow{"OtherUsersJoin", ":bob!~b@h JOIN :#c\r\n", K::None, ""},
        JoinRow{"Question", ":bob!~b@h PRIVMSG #c :me,what is x?\r\n", K::None, ""},
        JoinRow{"Ping", "PING :x\r\n", K::None, ""},
        JoinRow{"Motd", ":srv 372 me :- hello\r\n", K::None, ""},
        JoinRow{"PrefixOnly", ":srv\r\n", K::None, ""}),
    RowName{});

} // namespace
