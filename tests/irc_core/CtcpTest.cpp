// CTCP requests found in PRIVMSG and NOTICE texts, and the NOTICE lines that answer them.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Ctcp.h"
#include "IrcMessage.h"
#include "RowName.h"
#include "WholeLine.h"

using namespace irc;

namespace {

// Parses received lines with ParseCtcp and passes what it finds to CtcpReplyLine, comparing the
// kind, the argument and the exact answer. A table covers requests, replies and texts that are no
// CTCP; single tests then cover an argument too long for one line, nicknames that cannot be a
// target, and the display of an action. The time is handed in as this fixed text, so the TIME
// answer does not depend on the clock.
const std::string kTime = "Tue Dec 22 12:00:00 2026";

// Kind and reply are separate because recognised does not mean answered: an ACTION, an unknown
// request and a reply inside a NOTICE all have a kind but expect no answer.
struct CtcpRow {
    std::string name;
    std::string line;
    std::optional<CtcpMessage::Kind> kind; // nullopt: no CTCP at all
    // What follows the command word, without the closing \x01. In "\x01PING 42" that byte is
    // missing and the argument is still "42". Not looked at when kind is nullopt.
    std::string argument;
    std::optional<std::string> reply; // the answer to "you"
};
PRINT_ROW_AS_NAME(CtcpRow)

class CtcpRequests : public testing::TestWithParam<CtcpRow> {};

TEST_P(CtcpRequests, ParsedAndAnswered) {
    const CtcpRow& row = GetParam();
    const std::optional<CtcpMessage> ctcp = ParseCtcp(SplitIrcMessage(row.line));
    // Stops the row on a mismatch, since both optionals are dereferenced below. Rows where neither
    // has a value are finished at the return.
    ASSERT_EQ(ctcp.has_value(), row.kind.has_value());
    if (!ctcp) {
        return;
    }
    EXPECT_EQ(ctcp->kind, *row.kind);
    EXPECT_EQ(ctcp->argument, row.argument);
    const std::optional<std::string> reply = CtcpReplyLine("you", *ctcp, kTime);
    EXPECT_EQ(reply, row.reply);
    if (reply) {
        EXPECT_TRUE(IsWholeLine(*reply));
    }
}

// Answers go to the sender, even when the request was made in a channel. Literals are split after
// \x01 before ACTION, CLIENTINFO and DCC because A, C and D are hex digits and would be drawn into
// the escape; VERSION, PING and TIME need no split.
INSTANTIATE_TEST_SUITE_P(
    Lines, CtcpRequests,
    testing::Values(
        CtcpRow{"Version", ":you!u@h PRIVMSG me :\x01VERSION\x01\r\n", CtcpMessage::Version, "",
                "NOTICE you :\x01VERSION ORNEX 1.0\x01\r\n"},
        CtcpRow{"VersionInChannel", ":you!u@h PRIVMSG #a :\x01VERSION\x01\r\n",
                CtcpMessage::Version, "", "NOTICE you :\x01VERSION ORNEX 1.0\x01\r\n"},
        CtcpRow{"LowerCase", ":you!u@h PRIVMSG me :\x01version\x01\r\n", CtcpMessage::Version, "",
                "NOTICE you :\x01VERSION ORNEX 1.0\x01\r\n"},
        CtcpRow{"PingEchoed", ":you!u@h PRIVMSG me :\x01PING 1766400000 123\x01\r\n",
                CtcpMessage::Ping, "1766400000 123", "NOTICE you :\x01PING 1766400000 123\x01\r\n"},
        CtcpRow{"PingWithoutClosingByte", ":you!u@h PRIVMSG me :\x01PING 42\r\n", CtcpMessage::Ping,
                "42", "NOTICE you :\x01PING 42\x01\r\n"},
        CtcpRow{"Time", ":you!u@h PRIVMSG me :\x01TIME\x01\r\n", CtcpMessage::Time, "",
                "NOTICE you :\x01TIME " + kTime + "\x01\r\n"},
        CtcpRow{"ClientInfo",
                ":you!u@h PRIVMSG me :\x01"
                "CLIENTINFO\x01\r\n",
                CtcpMessage::ClientInfo, "",
                "NOTICE you :\x01"
                "CLIENTINFO ACTION CLIENTINFO PING TIME VERSION\x01\r\n"},
        CtcpRow{"Action",
                ":you!u@h PRIVMSG #a :\x01"
                "ACTION waves hello\x01\r\n",
                CtcpMessage::Action, "waves hello", std::nullopt},
        CtcpRow{"OtherIgnored",
                ":you!u@h PRIVMSG me :\x01"
                "DCC SEND f 1 2 3\x01\r\n",
                CtcpMessage::Other, "SEND f 1 2 3", std::nullopt},
        CtcpRow{"EmptyIgnored", ":you!u@h PRIVMSG me :\x01\x01\r\n", CtcpMessage::Other, "",
                std::nullopt},
        CtcpRow{"ReplyInNoticeNeverAnswered", ":you!u@h NOTICE me :\x01VERSION other 2.0\x01\r\n",
                CtcpMessage::Version, "other 2.0", std::nullopt},
        CtcpRow{"PlainText", ":you!u@h PRIVMSG me :VERSION\r\n", std::nullopt, "", std::nullopt},
        CtcpRow{"DelimiterNotFirst", ":you!u@h PRIVMSG me :hi \x01VERSION\x01\r\n", std::nullopt,
                "", std::nullopt},
        CtcpRow{"OtherCommand", ":you!u@h TOPIC #a :\x01VERSION\x01\r\n", std::nullopt, "",
                std::nullopt},
        CtcpRow{"NoText", ":you!u@h PRIVMSG me\r\n", std::nullopt, "", std::nullopt}),
    RowName());

// The limit of 512 bytes includes the line end. With a 30-letter nick, "NOTICE ", the nick, " :",
// "\x01PING " and the closing "\x01\r\n" take 7 + 30 + 2 + 6 + 3 = 48 bytes, so 464 of the 600
// nines fit.
TEST(CtcpReply, LongPingArgumentIsCutToOneLine) {
    CtcpMessage ping;
    ping.kind = CtcpMessage::Ping;
    ping.argument = std::string(600, '9');
    const std::optional<std::string> reply = CtcpReplyLine(std::string(30, 'n'), ping, kTime);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->size(), 512u);
    EXPECT_TRUE(IsWholeLine(*reply));
    // The cut has to come out of the argument: the closing \x01 and the line end must survive it.
    EXPECT_EQ(reply->substr(reply->size() - 3), "\x01\r\n");
}

// Each nick would change the meaning of the line: a space or a leading colon shifts the
// parameters, a comma makes two targets, a line end starts a second command, and an empty one
// leaves no target.
TEST(CtcpReply, UnusableTargetGetsNoReply) {
    CtcpMessage version;
    version.kind = CtcpMessage::Version;
    for (const std::string nick : {"", "a b", "a\r\nQUIT", "a,b", ":x"}) {
        EXPECT_FALSE(CtcpReplyLine(nick, version, kTime)) << nick;
    }
}

TEST(CtcpAction, ShownAsStarNickText) {
    const std::optional<CtcpMessage> action = ParseCtcp(SplitIrcMessage(":you!u@h PRIVMSG #a :\x01"
                                                                        "ACTION waves\x01\r\n"));
    ASSERT_TRUE(action);
    // The argument supplies only "waves"; the star, the nick and the spaces are added here, and
    // neither the word ACTION nor a \x01 may show.
    EXPECT_EQ(ActionDisplay("you", *action), "* you waves");
}

} // namespace
