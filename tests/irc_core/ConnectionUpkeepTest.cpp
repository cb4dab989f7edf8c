// One connection's upkeep as the server window runs it: what it writes and says for a taken
// nickname, a burst of answers, CTCP, a silent or never welcoming server, and the user's quit.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConnectionUpkeep.h"
#include "core/Limits.h"

using namespace irc;
using namespace std::chrono_literals;

namespace {

// One received line, split as the connection splits it.
irc::UpkeepOutput onLine(irc::ConnectionUpkeep& upkeep, std::string_view line,
                         irc::ConnectionUpkeep::TimePoint now) {
    return upkeep.onMessage(irc::SplitIrcMessage(line), now);
}

const ConnectionUpkeep::TimePoint kStart = ConnectionUpkeep::TimePoint() + 100h;

std::string FixedTime() {
    return "Tue Dec 22 12:00:00 2026";
}

class Upkeep : public testing::Test {
protected:
    ReconnectPlan plan;
    ConnectionUpkeep upkeep{"ornex", 0, plan, kStart, FixedTime};

    void welcome() { onLine(upkeep, ":irc.test 001 ornex :Welcome\r\n", kStart); }
};

TEST_F(Upkeep, TakenNicknameIsRetriedAndSaid) {
    const UpkeepOutput out = onLine(upkeep, ":irc.test 433 * ornex :in use\r\n", kStart);
    EXPECT_EQ(out.write, std::vector<std::string>{"NICK :ornex_\r\n"});
    EXPECT_EQ(out.notices, std::vector<std::string>{"昵称 ornex 已被占用，改用 ornex_"});
    EXPECT_EQ(upkeep.nick().current(), "ornex_");
}

TEST_F(Upkeep, NickLengthIsKeptForTheNextConnection) {
    EXPECT_EQ(upkeep.serverNickLength(), 0u);
    welcome();
    onLine(upkeep, ":irc.test 005 ornex NICKLEN=9 CHANTYPES=# :are supported by this server\r\n",
           kStart);
    EXPECT_EQ(upkeep.serverNickLength(), 9u);
    // The next connection to that server: a nine-letter nickname gets "_" in its last place.
    ReconnectPlan nextPlan;
    ConnectionUpkeep next("ornexbots", upkeep.serverNickLength(), nextPlan, kStart, FixedTime);
    EXPECT_EQ(onLine(next, ":irc.test 433 * ornexbots :in use\r\n", kStart).write,
              std::vector<std::string>{"NICK :ornexbot_\r\n"});
}

TEST_F(Upkeep, ThirtyAnswersArePacedAndTheQueueIsShown) {
    welcome();
    std::size_t written = 0;
    for (int i = 0; i < 30; ++i) {
        written +=
            upkeep.send("PRIVMSG #a :answer " + std::to_string(i) + "\r\n", SendKind::Bot, kStart)
                .write.size();
    }
    EXPECT_EQ(written, 5u);
    EXPECT_EQ(upkeep.queueText(), std::optional<std::string>("发送队列：25 行"));
    EXPECT_EQ(upkeep.nextWakeup(), kStart + ornex::limits::kSendInterval);
    // The timer takes one line per interval until only 10 wait: then nothing is shown.
    ConnectionUpkeep::TimePoint now = kStart;
    for (int i = 0; i < 15; ++i) {
        now = upkeep.nextWakeup();
        EXPECT_EQ(upkeep.onTimer(now).write.size(), 1u);
    }
    EXPECT_FALSE(upkeep.queueText());
}

TEST_F(Upkeep, BotLinesPastTheBoundAreDroppedAndSaid) {
    welcome();
    std::vector<std::string> notices;
    for (int i = 0; i < 60; ++i) {
        for (std::string& n : upkeep.send("PRIVMSG #a :x\r\n", SendKind::Bot, kStart).notices) {
            notices.push_back(n);
        }
    }
    ASSERT_EQ(notices.size(), 5u); // 5 written at once, 50 held, 5 dropped one by one
    EXPECT_EQ(notices[0], "发送队列已满，丢弃了最早的 1 行机器人回复");
}

TEST_F(Upkeep, CtcpRequestsAreAnsweredThroughTheQueue) {
    welcome();
    EXPECT_EQ(onLine(upkeep, ":you!u@h PRIVMSG ornex :\x01VERSION\x01\r\n", kStart).write,
              std::vector<std::string>{"NOTICE you :\x01VERSION ORNEX 1.0\x01\r\n"});
    // The next reply to the same nick keeps its askers' pace.
    EXPECT_TRUE(onLine(upkeep, ":you!u@h PRIVMSG ornex :\x01TIME\x01\r\n", kStart).write.empty());
    EXPECT_EQ(upkeep.onTimer(kStart + ornex::limits::kAskerLineInterval).write,
              std::vector<std::string>{"NOTICE you :\x01TIME Tue Dec 22 12:00:00 2026\x01\r\n"});
    EXPECT_TRUE(
        onLine(upkeep, ":you!u@h NOTICE ornex :\x01VERSION x\x01\r\n", kStart).write.empty());
}

// An asker's answers are counted under the server's case rules, its CTCP replies with them,
// and its busy notices apart: they are no answers owed.
TEST_F(Upkeep, AnswersAreCountedPerAskerInAnyCase) {
    welcome();
    for (int i = 0; i < ornex::limits::kSendBurstLines; ++i) {
        upkeep.send("PRIVMSG #a :own line\r\n", SendKind::Command, kStart);
    }
    upkeep.send("PRIVMSG #a :an answer\r\n", SendKind::Bot, kStart, "Bob[1]");
    upkeep.send("PRIVMSG #a :busy\r\n", SendKind::BusyNotice, kStart, "bob{1}");
    onLine(upkeep, ":BOB{1}!u@h PRIVMSG ornex :\x01VERSION\x01\r\n", kStart);
    upkeep.send("PRIVMSG #a :another\r\n", SendKind::Bot, kStart, "carol");
    EXPECT_EQ(upkeep.answersWaitingFor("bob{1}"), 2u);
    EXPECT_EQ(upkeep.answersWaitingFor("BOB[1]"), 2u);
    EXPECT_EQ(upkeep.answersWaitingFor("carol"), 1u);
    EXPECT_EQ(upkeep.answersWaitingFor("dave"), 0u);
    EXPECT_EQ(upkeep.waiting(), 4u);
}

TEST_F(Upkeep, SilentServerIsPingedThenDropped) {
    welcome();
    EXPECT_EQ(upkeep.nextWakeup(), kStart + 120s);
    EXPECT_EQ(upkeep.onTimer(kStart + 120s).write, std::vector<std::string>{"PING :ORNEX\r\n"});
    const UpkeepOutput lost = upkeep.onTimer(kStart + 240s);
    EXPECT_TRUE(lost.drop);
    EXPECT_EQ(lost.notices, std::vector<std::string>{"服务器 240 秒没有回应，连接已断开"});
    EXPECT_EQ(plan.onEnded().retryIn, std::optional<std::chrono::milliseconds>(1s));
}

TEST_F(Upkeep, ServerThatNeverWelcomesIsDropped) {
    onLine(upkeep, ":irc.test NOTICE * :*** Looking up your hostname\r\n", kStart + 30s);
    EXPECT_FALSE(upkeep.onTimer(kStart + 59s).drop);
    const UpkeepOutput out = upkeep.onTimer(kStart + 60s);
    EXPECT_TRUE(out.drop);
    EXPECT_EQ(out.notices, std::vector<std::string>{"服务器 60 秒内没有完成登录，连接已断开"});
}

// Servers answer most commands before their welcome with 451: a JOIN typed while the
// connection is set up would be lost.
TEST_F(Upkeep, LinesTypedBeforeTheWelcomeWaitForIt) {
    for (const char* early : {"PONG :irc.test\r\n", "NICK :other\r\n", "CAP END\r\n"}) {
        EXPECT_EQ(upkeep.send(early, SendKind::Command, kStart).write,
                  std::vector<std::string>{early});
    }
    EXPECT_TRUE(upkeep.send("JOIN #a\r\n", SendKind::Command, kStart).write.empty());
    EXPECT_TRUE(upkeep.send("privmsg #a :hi\r\n", SendKind::Command, kStart).write.empty());
    EXPECT_EQ(upkeep.waiting(), 2u);
    const UpkeepOutput welcomed = onLine(upkeep, ":irc.test 001 other :Welcome\r\n", kStart);
    EXPECT_EQ(welcomed.write, (std::vector<std::string>{"JOIN #a\r\n", "privmsg #a :hi\r\n"}));
    // After the welcome nothing waits for it (past the pace of the burst just sent).
    const auto later = kStart + ornex::limits::kSendInterval;
    EXPECT_EQ(upkeep.send("JOIN #b\r\n", SendKind::Command, later).write,
              std::vector<std::string>{"JOIN #b\r\n"});
}

// Registering with capabilities and an account takes more lines than the burst holds; none
// of them waits, and the whole burst is left for the joins after the welcome.
TEST_F(Upkeep, RegistrationLeavesTheBurstForAfterTheWelcome) {
    for (const char* line : {"CAP LS 302\r\n", "PASS :door\r\n", "NICK :ornex\r\n",
                             "USER ornex 0 * :O\r\n", "CAP REQ :sasl\r\n", "AUTHENTICATE PLAIN\r\n",
                             "AUTHENTICATE b3JuZXgA\r\n", "CAP END\r\n"}) {
        EXPECT_EQ(upkeep.send(line, SendKind::Command, kStart).write,
                  std::vector<std::string>{line});
    }
    welcome();
    for (int i = 0; i < ornex::limits::kSendBurstLines; ++i) {
        EXPECT_EQ(upkeep.send("JOIN #a\r\n", SendKind::Command, kStart).write.size(), 1u);
    }
    // A NICK after the welcome is the user's, paced as any command.
    EXPECT_TRUE(upkeep.send("NICK :other\r\n", SendKind::Command, kStart).write.empty());
}

TEST_F(Upkeep, LinesHeldBeforeTheWelcomeAreBoundedAndGoWithAQuit) {
    for (std::size_t i = 0; i < ornex::limits::kLinesHeldBeforeWelcome; ++i) {
        EXPECT_TRUE(upkeep.send("JOIN #a\r\n", SendKind::Command, kStart).notices.empty());
    }
    EXPECT_EQ(upkeep.send("JOIN #late\r\n", SendKind::Command, kStart).notices,
              std::vector<std::string>{"尚未登录，已有 100 行等待发送，丢弃了：JOIN #late"});
    // The user's QUIT goes at once and alone; what was held would follow it.
    EXPECT_EQ(upkeep.quit(kStart).write, std::vector<std::string>{"QUIT :ORNEX\r\n"});
    EXPECT_TRUE(onLine(upkeep, ":irc.test 001 ornex :Welcome\r\n", kStart).write.empty());
}

TEST_F(Upkeep, QuitGoesAtOnceAndIsNotRetried) {
    welcome();
    for (int i = 0; i < 8; ++i) {
        upkeep.send("PRIVMSG #a :x\r\n", SendKind::Command, kStart);
    }
    EXPECT_EQ(upkeep.quit(kStart).write, std::vector<std::string>{"QUIT :ORNEX\r\n"});
    const ReconnectPlan::Decision decision = plan.onEnded();
    EXPECT_EQ(decision.why, ConnectionEnd::UserQuit);
    EXPECT_FALSE(decision.retryIn);
}

TEST_F(Upkeep, QuitTypedByTheUserIsNotRetried) {
    for (const char* line : {"QUIT :bye all\r\n", "quit\r\n"}) {
        ReconnectPlan own;
        ConnectionUpkeep typed("ornex", 0, own, kStart, FixedTime);
        typed.send(line, SendKind::Command, kStart);
        EXPECT_EQ(own.onEnded().why, ConnectionEnd::UserQuit) << line;
    }
    // A message that only speaks of quitting is not one.
    upkeep.send("PRIVMSG #a :QUIT now\r\n", SendKind::Command, kStart);
    EXPECT_EQ(plan.onEnded().why, ConnectionEnd::Lost);
}

TEST_F(Upkeep, BanIsNotRetried) {
    onLine(upkeep, ":irc.test 465 * :You're banned!\r\n", kStart);
    onLine(upkeep, "ERROR :Closing link: [K-lined: test]\r\n", kStart);
    EXPECT_EQ(plan.onEnded().why, ConnectionEnd::Banned);
}

} // namespace
