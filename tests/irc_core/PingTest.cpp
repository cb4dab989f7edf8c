/*
 * Checks the two last steps before bytes reach the server: the PONG built for a PING, and the
 * check run on an outgoing line. Both tables feed a raw line to a function and compare the exact
 * bytes that result. In both, a line ends at its first CR, LF or NUL, so whatever follows cannot
 * go out as a second command. They differ on length: an overlong PONG is trimmed to fit 512 bytes,
 * while an overlong outgoing line is dropped whole.
 */
#include "Ping.h"
#include "RowName.h"
#include "SendCheck.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using irc::CheckedLine;

namespace {

struct PongRow {
    std::string name;
    std::string ping;
    std::optional<std::string> pong; // nullopt: not a PING, no answer
};
PRINT_ROW_AS_NAME(PongRow)

class PongTable : public testing::TestWithParam<PongRow> {};

// IsPingLine has to say yes exactly when PongFor has an answer, so each row checks the two against
// each other.
TEST_P(PongTable, Answer) {
    const PongRow& row = GetParam();
    EXPECT_EQ(irc::PongFor(row.ping), row.pong);
    EXPECT_EQ(irc::IsPingLine(row.ping), row.pong.has_value());
}

const std::string kLong(600, 't');

// Tags and a prefix are skipped before the command is read, so "@PING" is just a tag and gets no
// answer. The trimmed reply is 6 + 504 + 2 = 512 bytes; in the row of 0xC4 pairs it stops at 7 +
// 502 + 2 = 511, as one more byte would be half a character.
INSTANTIATE_TEST_SUITE_P(
    Lines, PongTable,
    testing::Values(
        PongRow{"Alone", "PING\r\n", "PONG\r\n"}, PongRow{"AloneNoLineEnd", "PING", "PONG\r\n"},
        PongRow{"Token", "PING :abc\r\n", "PONG :abc\r\n"},
        PongRow{"WithPrefix", ":s PING :x\r\n", "PONG :x\r\n"},
        PongRow{"Tagged", "@time=2026-12-25T00:00:00Z PING :x\r\n", "PONG :x\r\n"},
        PongRow{"TaggedWithPrefix", "@a=b :s  PING :x\r\n", "PONG :x\r\n"},
        PongRow{"TagsAlone", "@PING\r\n", std::nullopt},
        PongRow{"TwoParameters", "PING a b\r\n", "PONG a b\r\n"},
        PongRow{"AnyCase", "ping :x\r\n", "PONG :x\r\n"},
        PongRow{"BareLineFeed", "PING :x\n", "PONG :x\r\n"},
        PongRow{"LoneCrCutsThere", "PING :a\rQUIT :bye\r\n", "PONG :a\r\n"},
        PongRow{"NulCutsThere", std::string("PING :a\0QUIT\r\n", 14), "PONG :a\r\n"},
        PongRow{"TooLongCutToFit", "PING :" + kLong + "\r\n",
                "PONG :" + std::string(504, 't') + "\r\n"},
        PongRow{"TooLongCutBetweenCharacters", "PING :t" + std::string(600, '\xC4') + "\r\n",
                "PONG :t" + std::string(502, '\xC4') + "\r\n"},
        PongRow{"Pinger", "PINGER x\r\n", std::nullopt},
        PongRow{"PrefixedPinger", ":s PINGER x\r\n", std::nullopt},
        PongRow{"PingInText", ":a!b@c PRIVMSG #c :PING x\r\n", std::nullopt},
        PongRow{"PrefixAlone", ":s\r\n", std::nullopt}, PongRow{"Empty", "", std::nullopt},
        PongRow{"Pong", "PONG :x\r\n", std::nullopt}),
    RowName{});

struct SendRow {
    std::string name;
    std::string line;
    CheckedLine::Outcome outcome;
    std::string sent;
};
PRINT_ROW_AS_NAME(SendRow)

class SendTable : public testing::TestWithParam<SendRow> {};

TEST_P(SendTable, Check) {
    const SendRow& row = GetParam();
    const CheckedLine checked = irc::CheckOutgoingLine(row.line);
    EXPECT_EQ(checked.outcome, row.outcome);
    EXPECT_EQ(checked.line, row.sent);
}

// A missing line end is added, but an empty string stays empty. A bad byte at the very start drops
// the line, since nothing would be left before it. The limit includes CRLF: 12 + 498 + 2 = 512
// passes, and 514 does not.
INSTANTIATE_TEST_SUITE_P(
    Lines, SendTable,
    testing::Values(
        SendRow{"Whole", "NICK me\r\n", CheckedLine::Whole, "NICK me\r\n"},
        SendRow{"LineEndAdded", "NICK me", CheckedLine::Whole, "NICK me\r\n"},
        SendRow{"EmptyLineGoes", "\r\n", CheckedLine::Whole, "\r\n"},
        SendRow{"NothingWritesNothing", "", CheckedLine::Whole, ""},
        SendRow{"CrInsideCut", "PRIVMSG #c :a\rQUIT\r\n", CheckedLine::Cut, "PRIVMSG #c :a\r\n"},
        SendRow{"LfInsideCut", "PRIVMSG #c :a\nQUIT\r\n", CheckedLine::Cut, "PRIVMSG #c :a\r\n"},
        SendRow{"NulInsideCut", std::string("JOIN #a\0b\r\n", 11), CheckedLine::Cut, "JOIN #a\r\n"},
        SendRow{"TwoLineEndsCut", "NICK me\r\n\r\n", CheckedLine::Cut, "NICK me\r\n"},
        SendRow{"BadByteFirstDropped", "\nQUIT\r\n", CheckedLine::Dropped, ""},
        SendRow{"OverLimitDropped", "PRIVMSG #c :" + std::string(500, 'x') + "\r\n",
                CheckedLine::Dropped, ""},
        SendRow{"AtLimitWhole", "PRIVMSG #c :" + std::string(498, 'x') + "\r\n", CheckedLine::Whole,
                "PRIVMSG #c :" + std::string(498, 'x') + "\r\n"}),
    RowName{});

} // namespace
