// When a lost connection is tried again, when never, and the lines that rejoin its channels.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionTexts.h"
#include "IrcMessage.h"
#include "Reconnect.h"
#include "RowName.h"
#include "WholeLine.h"

using namespace irc;
using namespace std::chrono_literals;

namespace {

// One received line and the end it announces; nullopt means the line by itself announces neither a
// ban nor a kill.
struct AnnouncedRow {
    std::string name;
    std::string line;
    std::optional<ConnectionEnd> expected;
};
PRINT_ROW_AS_NAME(AnnouncedRow)

class Announced : public testing::TestWithParam<AnnouncedRow> {};

// "me" is passed as the own nick, which is what tells the KillOfMe row from the KillOfAnother row.
TEST_P(Announced, BanOrKill) {
    EXPECT_EQ(EndAnnounced(SplitIrcMessage(GetParam().line), "me"), GetParam().expected);
}

// A KILL counts only when it names the own nick. An ERROR counts as a kill in both wordings,
// "KILLed by" and "[Killed (", while a flood or a ping timeout gives nullopt. The same word in a
// channel message means nothing, and an ERROR without text must be handled too.
INSTANTIATE_TEST_SUITE_P(
    Lines, Announced,
    testing::Values(
        AnnouncedRow{"Banned", ":irc.test 465 me :You are banned from this server\r\n",
                     ConnectionEnd::Banned},
        AnnouncedRow{"KillOfMe", ":op!o@h KILL me :flooding\r\n", ConnectionEnd::Killed},
        AnnouncedRow{"KillOfAnother", ":op!o@h KILL you :flooding\r\n", std::nullopt},
        AnnouncedRow{"NgircdKillError", "ERROR :KILLed by oper: go away\r\n",
                     ConnectionEnd::Killed},
        AnnouncedRow{"InspircdKillError",
                     "ERROR :Closing link: (me@127.0.0.1) [Killed (op (go away))]\r\n",
                     ConnectionEnd::Killed},
        AnnouncedRow{"FloodError", "ERROR :Closing link: (me@127.0.0.1) [Excess Flood]\r\n",
                     std::nullopt},
        AnnouncedRow{"PingTimeoutError", "ERROR :Closing connection: Ping timeout\r\n",
                     std::nullopt},
        AnnouncedRow{"ChannelText", ":you!u@h PRIVMSG #a :killed it\r\n", std::nullopt},
        AnnouncedRow{"EmptyError", "ERROR\r\n", std::nullopt}),
    RowName());

// Ends the connection the given number of times and collects the waits. Attempts must count from
// 1, so the plan has to be new or just registered when this is called.
std::vector<std::chrono::milliseconds> Waits(ReconnectPlan& plan, int losses) {
    std::vector<std::chrono::milliseconds> waits;
    for (int i = 0; i < losses; ++i) {
        const ReconnectPlan::Decision decision = plan.onEnded();
        EXPECT_EQ(decision.why, ConnectionEnd::Lost);
        EXPECT_EQ(decision.attempt, i + 1);
        // A missing retry becomes -1ms, which matches no expected wait and so shows up in the
        // comparison.
        waits.push_back(decision.retryIn.value_or(-1ms));
    }
    return waits;
}

TEST(ReconnectBackoff, DoublesUpToTheCap) {
    ReconnectPlan plan;
    // The wait doubles from 1s to 32s; the seventh would be 64s and is held at 60s, as are those
    // after it.
    EXPECT_EQ(Waits(plan, 9),
              (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s, 60s}));
}

// After four losses the next wait would be 16s. Registration puts it back to 1s, and the attempt
// number back to 1, which Waits checks as well.
TEST(ReconnectBackoff, RegistrationStartsOver) {
    ReconnectPlan plan;
    Waits(plan, 4);
    plan.onRegistered();
    EXPECT_EQ(Waits(plan, 3), (std::vector<std::chrono::milliseconds>{1s, 2s, 4s}));
}

struct NoRetryRow {
    std::string name;
    std::vector<std::string> lines; // received before the end ("" stands for the user's close)
    ConnectionEnd why;
};
PRINT_ROW_AS_NAME(NoRetryRow)

class NoRetry : public testing::TestWithParam<NoRetryRow> {};

// Once a ban, a kill or the user's close is noted, onEnded gives that reason and no wait, however
// many plain losses came before.
TEST_P(NoRetry, NeverAgain) {
    ReconnectPlan plan;
    Waits(plan, 2); // a few losses before do not matter
    for (const std::string& line : GetParam().lines) {
        if (line.empty()) {
            plan.onUserQuit();
        } else {
            plan.onMessage(SplitIrcMessage(line), "me");
        }
    }
    const ReconnectPlan::Decision decision = plan.onEnded();
    EXPECT_EQ(decision.why, GetParam().why);
    EXPECT_FALSE(decision.retryIn);
    EXPECT_TRUE(plan.stopped());
    // The window may report the end again (a second close event): still no retry.
    EXPECT_FALSE(plan.onEnded().retryIn);
    // An end without a retry still needs words for the user.
    EXPECT_FALSE(ConnectionEndText(decision).empty());
}

// Order matters in the mixed rows: a kill after a ban leaves the reason at Banned, but the user's
// own close replaces an earlier kill.
INSTANTIATE_TEST_SUITE_P(
    Ends, NoRetry,
    testing::Values(
        NoRetryRow{"Banned",
                   {":irc.test 465 me :banned\r\n", "ERROR :Closing link: banned\r\n"},
                   ConnectionEnd::Banned},
        NoRetryRow{"BanThenKillStaysBan",
                   {":irc.test 465 me :banned\r\n", "ERROR :KILLed by oper\r\n"},
                   ConnectionEnd::Banned},
        NoRetryRow{"Killed", {"ERROR :KILLed by oper: go away\r\n"}, ConnectionEnd::Killed},
        NoRetryRow{"UserClosed", {""}, ConnectionEnd::UserQuit},
        NoRetryRow{
            "UserClosedAfterKill", {"ERROR :KILLed by oper\r\n", ""}, ConnectionEnd::UserQuit}),
    RowName());

// The first end is attempt 1 with a wait of 1s and its result is ignored; the second is attempt 2
// with 2s, and both numbers appear in the text.
TEST(ReconnectText, SaysWhenAndWhichAttempt) {
    ReconnectPlan plan;
    plan.onEnded();
    EXPECT_EQ(ConnectionEndText(plan.onEnded()), "连接已断开，2 秒后重新连接（第 2 次）");
}

struct RejoinRow {
    std::string name;
    std::vector<std::string> channels;
    std::vector<std::string> expected;
};
PRINT_ROW_AS_NAME(RejoinRow)

class Rejoin : public testing::TestWithParam<RejoinRow> {};

// The exact lines are compared first, then each is put through IsWholeLine, so that a name can't
// smuggle in a second command.
TEST_P(Rejoin, Lines) {
    const std::vector<std::string> lines = RejoinLines(GetParam().channels);
    EXPECT_EQ(lines, GetParam().expected);
    for (const std::string& line : lines) {
        EXPECT_TRUE(IsWholeLine(line)) << line;
    }
}

std::vector<std::string> ManyChannels() {
    std::vector<std::string> out;
    // Counting from 100 to 159 keeps each number at three digits, and so each name at the same
    // length.
    for (int i = 0; i < 60; ++i) {
        out.push_back("#channel-number-" + std::to_string(100 + i)); // 19 bytes each
    }
    return out;
}

// Blanks around a name are trimmed, but a blank, comma or line break inside it drops the name: a
// comma would join two channels and a CR LF would start another command. With no names there is no
// line at all, not an empty JOIN.
INSTANTIATE_TEST_SUITE_P(
    Channels, Rejoin,
    testing::Values(RejoinRow{"None", {}, {}},
                    RejoinRow{"Several", {"#a", " #b", "&c "}, {"JOIN #a,#b,&c\r\n"}},
                    RejoinRow{"UnusableNamesLeftOut",
                              {"", "   ", "#a b", "#a,b", "#x\r\nQUIT", "#ok"},
                              {"JOIN #ok\r\n"}}),
    RowName());

// Many channels fill each line as far as the limit allows, every one joined once, in order.
TEST(RejoinLines, ManyChannelsFillLinesToTheLimit) {
    const std::vector<std::string> channels = ManyChannels();
    const std::vector<std::string> lines = RejoinLines(channels);
    // 5 bytes of "JOIN ", 25 * 19 of names, 24 commas and 2 of line end make 506; a 26th name
    // would make 526. Sixty channels therefore split into 25, 25 and 10.
    ASSERT_EQ(lines.size(), 3u); // 25 names of 19 bytes make a 506-byte line
    std::vector<std::string> joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ASSERT_TRUE(IsWholeLine(line)) << line;
        ASSERT_EQ(line.rfind("JOIN ", 0), 0u);
        // Takes off "JOIN " in front and the CR LF behind, 7 bytes together.
        std::string list = line.substr(5, line.size() - 7);
        for (std::size_t start = 0;;) {
            const std::size_t comma = list.find(',', start);
            // For the last name comma is npos; the count is then far too large and substr clips it
            // to the rest of the list.
            joined.push_back(list.substr(start, comma - start));
            if (comma == std::string::npos) {
                break;
            }
            start = comma + 1;
        }
        // joined.size() is now the index of the first channel not yet seen, which opens the next
        // line. With these names the sum is 506 + 1 + 19 = 526. The last line has no next channel,
        // so the index would run past the end.
        if (i + 1 < lines.size()) {
            // The next channel would not have fitted on this line.
            EXPECT_GT(line.size() + 1 + channels[joined.size()].size(), 512u);
        }
    }
    // Equal vectors mean that none was lost, repeated or moved where one line ends and the next
    // begins.
    EXPECT_EQ(joined, channels);
}

} // namespace
