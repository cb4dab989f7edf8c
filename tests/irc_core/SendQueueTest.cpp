// Pacing of outgoing lines: the burst, the rate, PONG and QUIT, the turns of the askers, the
// bound on bot lines.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RowName.h"
#include "SendQueue.h"
#include "core/Limits.h"

using namespace irc;
using namespace std::chrono_literals;

namespace {

using TimePoint = SendQueue::TimePoint;
const TimePoint kStart = TimePoint() + 1000h;

// What one line at a time does: pushed at `at` (from the start), written when.
struct Push {
    std::chrono::milliseconds at;
    std::string text; // without line end
    SendKind kind = SendKind::Command;
    std::string asker = {};
};
struct Written {
    std::chrono::milliseconds at;
    std::string text;
    bool operator==(const Written& o) const { return at == o.at && text == o.text; }
};
void PrintTo(const Written& w, std::ostream* os) {
    *os << w.at.count() << "ms:" << w.text;
}

// Runs the queue as a window would: at every push and at every wakeup it asks due().
std::vector<Written> RunQueue(const std::vector<Push>& pushes) {
    SendQueue queue(kStart);
    std::vector<Written> written;
    std::size_t next = 0;
    for (int rounds = 0; rounds < 10000; ++rounds) {
        std::optional<TimePoint> t = queue.nextWakeup();
        if (next < pushes.size() && (!t || kStart + pushes[next].at <= *t)) {
            t = kStart + pushes[next].at;
        }
        if (!t) {
            break;
        }
        while (next < pushes.size() && kStart + pushes[next].at <= *t) {
            EXPECT_EQ(queue.push(pushes[next].text + "\r\n", pushes[next].kind, pushes[next].asker),
                      CheckedLine::Whole);
            ++next;
        }
        for (const std::string& line : queue.due(*t)) {
            written.push_back(
                Written{std::chrono::duration_cast<std::chrono::milliseconds>(*t - kStart),
                        line.substr(0, line.size() - 2)});
        }
    }
    return written;
}

std::vector<Push> Commands(std::chrono::milliseconds at, int count, const std::string& stem) {
    std::vector<Push> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(Push{at, stem + std::to_string(i)});
    }
    return out;
}

// count bot lines of asker, "<asker>1" ... at `at`.
std::vector<Push> Answers(std::chrono::milliseconds at, int count, const std::string& asker,
                          SendKind kind = SendKind::Bot) {
    std::vector<Push> out;
    for (int i = 1; i <= count; ++i) {
        out.push_back(Push{at, asker + std::to_string(i), kind, asker});
    }
    return out;
}

std::vector<Push> operator+(std::vector<Push> a, const std::vector<Push>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PacingRow {
    std::string name;
    std::vector<Push> pushes;
    std::vector<Written> expected;
};
PRINT_ROW_AS_NAME(PacingRow)

class Pacing : public testing::TestWithParam<PacingRow> {};

TEST_P(Pacing, LinesAreWrittenAtTheseTimes) {
    EXPECT_EQ(RunQueue(GetParam().pushes), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, Pacing,
    testing::Values(
        PacingRow{"BurstThenOnePerInterval",
                  Commands(0ms, 8, "c"),
                  {{0ms, "c1"},
                   {0ms, "c2"},
                   {0ms, "c3"},
                   {0ms, "c4"},
                   {0ms, "c5"},
                   {2000ms, "c6"},
                   {4000ms, "c7"},
                   {6000ms, "c8"}}},
        PacingRow{"PongBypassesAnEmptyBucket",
                  Commands(0ms, 6, "c") + std::vector<Push>{{500ms, "PONG :s", SendKind::Pong}},
                  {{0ms, "c1"},
                   {0ms, "c2"},
                   {0ms, "c3"},
                   {0ms, "c4"},
                   {0ms, "c5"},
                   {500ms, "PONG :s"},
                   {2000ms, "c6"}}},
        PacingRow{
            "PongTakesNoToken",
            std::vector<Push>{{0ms, "PONG :a", SendKind::Pong}, {0ms, "PONG :b", SendKind::Pong}} +
                Commands(0ms, 6, "c"),
            {{0ms, "PONG :a"},
             {0ms, "PONG :b"},
             {0ms, "c1"},
             {0ms, "c2"},
             {0ms, "c3"},
             {0ms, "c4"},
             {0ms, "c5"},
             {2000ms, "c6"}}},
        PacingRow{"QuitGoesAheadAtOnce",
                  Commands(0ms, 7, "c") +
                      std::vector<Push>{{1000ms, "QUIT :ORNEX", SendKind::Quit}},
                  {{0ms, "c1"},
                   {0ms, "c2"},
                   {0ms, "c3"},
                   {0ms, "c4"},
                   {0ms, "c5"},
                   {1000ms, "QUIT :ORNEX"},
                   {2000ms, "c6"},
                   {4000ms, "c7"}}},
        PacingRow{"IdleTimeRefillsOnlyTheBurst",
                  Commands(0ms, 5, "a") + Commands(60000ms, 6, "b"),
                  {{0ms, "a1"},
                   {0ms, "a2"},
                   {0ms, "a3"},
                   {0ms, "a4"},
                   {0ms, "a5"},
                   {60000ms, "b1"},
                   {60000ms, "b2"},
                   {60000ms, "b3"},
                   {60000ms, "b4"},
                   {60000ms, "b5"},
                   {62000ms, "b6"}}},
        PacingRow{"PartlyRefilledBucket",
                  Commands(0ms, 5, "a") + Commands(4500ms, 3, "b"),
                  {{0ms, "a1"},
                   {0ms, "a2"},
                   {0ms, "a3"},
                   {0ms, "a4"},
                   {0ms, "a5"},
                   {4500ms, "b1"},
                   {4500ms, "b2"},
                   {6000ms, "b3"}}},
        // Bot lines without an asker have no one to share the burst with: the bucket alone.
        PacingRow{
            "OwnLinesGoAheadOfBotLines",
            std::vector<Push>{{0ms, "b1", SendKind::Bot},
                              {0ms, "c1"},
                              {0ms, "r1", SendKind::CtcpReply},
                              {0ms, "b2", SendKind::Bot},
                              {0ms, "c2"},
                              {0ms, "b3", SendKind::Bot}},
            {{0ms, "c1"}, {0ms, "c2"}, {0ms, "b1"}, {0ms, "r1"}, {0ms, "b2"}, {2000ms, "b3"}}},
        // The burst is spent one line per asker, not on whoever's answers came first.
        PacingRow{"TheBurstGoesOneLinePerAsker",
                  Answers(0ms, 3, "a") + Answers(0ms, 3, "b") + Answers(0ms, 3, "c"),
                  {{0ms, "a1"},
                   {0ms, "b1"},
                   {0ms, "c1"},
                   {2000ms, "a2"},
                   {2000ms, "b2"},
                   {2000ms, "c2"},
                   {4000ms, "a3"},
                   {6000ms, "b3"},
                   {8000ms, "c3"}}},
        // A lone asker's lines keep the pace while the bucket has lines to spare; the own
        // lines and other askers are not held by it.
        PacingRow{"ALoneAskersLinesGoOneIntervalApart",
                  Answers(0ms, 3, "a") + Commands(500ms, 1, "c") + Answers(2500ms, 1, "b") +
                      Answers(5000ms, 1, "a"),
                  {{0ms, "a1"},
                   {500ms, "c1"},
                   {2000ms, "a2"},
                   {2500ms, "b1"},
                   {4000ms, "a3"},
                   {6000ms, "a1"}}},
        // One asker's flood: a new asker's line goes out next, ahead of the others' next ones;
        // then the turns go to whoever was served longest ago.
        PacingRow{"ANewAskerGoesAheadOfTheOthersNextLines",
                  Commands(0ms, 5, "x") + Answers(0ms, 3, "a") + Answers(1000ms, 2, "b") +
                      Answers(3000ms, 1, "c"),
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "a1"},
                   {4000ms, "b1"},
                   {6000ms, "c1"},
                   {8000ms, "a2"},
                   {10000ms, "b2"},
                   {12000ms, "a3"}}},
        // Answers that come while the first askers are served: every first answer goes ahead
        // of any asker's second.
        PacingRow{"FirstAnswersGoAheadOfSecondOnes",
                  Answers(0ms, 3, "a") + Answers(0ms, 3, "b") + Answers(10ms, 2, "c") +
                      Answers(10ms, 1, "d") + Answers(10ms, 1, "e") + Answers(10ms, 1, "f") +
                      Answers(10ms, 1, "g"),
                  {{0ms, "a1"},
                   {0ms, "b1"},
                   {10ms, "c1"},
                   {10ms, "d1"},
                   {10ms, "e1"},
                   {2000ms, "f1"},
                   {4000ms, "g1"},
                   {6000ms, "a2"},
                   {8000ms, "b2"},
                   {10000ms, "c2"},
                   {12000ms, "a3"},
                   {14000ms, "b3"}}},
        // Asking again soon after an answer does not pass those waiting.
        PacingRow{"AskingAgainWaitsBehindThoseServedBefore",
                  Commands(0ms, 5, "x") + Answers(0ms, 2, "a") + Answers(0ms, 2, "b") +
                      Answers(0ms, 1, "c") +
                      std::vector<Push>{{6500ms, "c-again", SendKind::Bot, "c"}},
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "a1"},
                   {4000ms, "b1"},
                   {6000ms, "c1"},
                   {8000ms, "a2"},
                   {10000ms, "b2"},
                   {12000ms, "c-again"}}},
        PacingRow{"TypedLinesPassTheAskersTurns",
                  Commands(0ms, 5, "x") + Answers(0ms, 2, "a") + Answers(0ms, 2, "b") +
                      Commands(1000ms, 1, "c"),
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "c1"},
                   {4000ms, "a1"},
                   {6000ms, "b1"},
                   {8000ms, "a2"},
                   {10000ms, "b2"}}},
        // "Busy" speaks of the questions not asked: the answers to those asked go first.
        PacingRow{"ABusyNoticeWaitsBehindItsAskersAnswers",
                  Commands(0ms, 5, "x") +
                      std::vector<Push>{{0ms, "busy-a", SendKind::BusyNotice, "a"}} +
                      Answers(500ms, 2, "a") + Answers(500ms, 1, "b"),
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "a1"},
                   {4000ms, "b1"},
                   {6000ms, "a2"},
                   {8000ms, "busy-a"}}},
        PacingRow{"BusyNoticesWaitBehindEveryAnswer",
                  Commands(0ms, 5, "x") +
                      std::vector<Push>{{0ms, "busy-a", SendKind::BusyNotice, "a"}} +
                      Answers(500ms, 2, "b"),
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "b1"},
                   {4000ms, "b2"},
                   {6000ms, "busy-a"}}},
        // A busy notice names no one: while one to a place waits, it tells every later asker
        // there too, and a copy would only take an answer's room. Another place gets its own.
        PacingRow{"OneBusyNoticeWaitsPerPlace",
                  Commands(0ms, 5, "x") + Answers(0ms, 1, "a") +
                      std::vector<Push>{{100ms, "busy-#c", SendKind::BusyNotice, "b"},
                                        {200ms, "busy-#c", SendKind::BusyNotice, "c"},
                                        {300ms, "busy-#d", SendKind::BusyNotice, "d"}},
                  {{0ms, "x1"},
                   {0ms, "x2"},
                   {0ms, "x3"},
                   {0ms, "x4"},
                   {0ms, "x5"},
                   {2000ms, "a1"},
                   {4000ms, "busy-#c"},
                   {6000ms, "busy-#d"}}},
        PacingRow{"CtcpRepliesTakeTheirAskersTurn",
                  Answers(0ms, 4, "a", SendKind::CtcpReply) + Answers(0ms, 1, "b"),
                  {{0ms, "a1"}, {0ms, "b1"}, {2000ms, "a2"}, {4000ms, "a3"}, {6000ms, "a4"}}}),
    RowName());

// Thirty answers at once go out no faster than the burst and the rate allow, none lost.
// The own lines hold the bucket longer than the turn memory. b, served once after a's first
// line, asks again meanwhile and is not taken for a new asker: a, waiting since before b was
// served, goes first.
TEST(SendQueueTurns, AskerWaitingSinceBeforeAForgottenOneGoesFirst) {
    const std::vector<Push> pushes = Answers(0ms, 2, "a") + Answers(0ms, 1, "b") +
                                     Commands(1ms, 60, "c") +
                                     std::vector<Push>{{110000ms, "b2", SendKind::Bot, "b"}};
    std::vector<Written> bot;
    for (const Written& written : RunQueue(pushes)) {
        if (written.text[0] != 'c')
            bot.push_back(written);
    }
    EXPECT_EQ(bot,
              (std::vector<Written>{{0ms, "a1"}, {0ms, "b1"}, {116000ms, "a2"}, {118000ms, "b2"}}));
}

TEST(SendQueueRate, ThirtyAnswersKeepTheRate) {
    std::vector<Push> pushes;
    for (int i = 0; i < 30; ++i) {
        pushes.push_back(Push{0ms, "a" + std::to_string(i), SendKind::Bot});
    }
    const std::vector<Written> written = RunQueue(pushes);
    ASSERT_EQ(written.size(), 30u);
    for (std::size_t i = 0; i < written.size(); ++i) {
        EXPECT_EQ(written[i].text, "a" + std::to_string(i));
        // Line i never goes before the bucket allows it.
        const int over = static_cast<int>(i) - (ornex::limits::kSendBurstLines - 1);
        EXPECT_GE(written[i].at, std::max(0, over) * ornex::limits::kSendInterval);
    }
    EXPECT_EQ(written.back().at, 25 * ornex::limits::kSendInterval);
}

TEST(SendQueueBound, OldestBotLinesAreDroppedAndCounted) {
    SendQueue queue(kStart);
    queue.due(kStart); // nothing yet; the bucket stays full
    ASSERT_EQ(queue.push("c0\r\n", SendKind::Command), CheckedLine::Whole);
    for (int i = 0; i < 60; ++i) {
        queue.push("b" + std::to_string(i) + "\r\n", i % 2 ? SendKind::CtcpReply : SendKind::Bot);
        if (i == 30) {
            queue.push("c1\r\n", SendKind::Command);
        }
    }
    EXPECT_EQ(queue.waiting(), 52u);
    EXPECT_EQ(queue.takeDropped(), 10u);
    EXPECT_EQ(queue.takeDropped(), 0u);

    std::vector<std::string> all;
    for (TimePoint t = kStart; queue.nextWakeup(); t = *queue.nextWakeup()) {
        for (std::string& line : queue.due(t)) {
            all.push_back(line.substr(0, line.size() - 2));
        }
    }
    std::vector<std::string> expected{"c0", "c1"};
    for (int i = 10; i < 60; ++i) {
        expected.push_back("b" + std::to_string(i));
    }
    EXPECT_EQ(all, expected);
}

// The whole queue's bound takes from the asker with the most lines waiting, oldest first:
// a flood from one asker never pushes another asker's answer out.
TEST(SendQueueBound, TheLongestTurnLosesItsOldestLine) {
    SendQueue queue(kStart);
    for (int i = 0; i < ornex::limits::kSendBurstLines; ++i) {
        queue.push("x\r\n", SendKind::Command);
    }
    queue.due(kStart); // the bucket is empty from here on
    queue.push("busy-b\r\n", SendKind::BusyNotice, "b");
    queue.push("b1\r\n", SendKind::Bot, "b");
    queue.push("c1\r\n", SendKind::Bot, "c");
    queue.push("c2\r\n", SendKind::Bot, "c");
    for (int i = 1; i <= ornex::limits::kSendQueueBotLines; ++i) {
        queue.push("a" + std::to_string(i) + "\r\n", SendKind::Bot, "a");
    }
    EXPECT_EQ(queue.takeDropped(), 4u);
    EXPECT_EQ(queue.waiting(), std::size_t(ornex::limits::kSendQueueBotLines));
    EXPECT_EQ(queue.waitingFor("a"), std::size_t(ornex::limits::kSendQueueBotLines - 4));
    EXPECT_EQ(queue.waitingFor("b"), 2u);
    EXPECT_EQ(queue.answersWaitingFor("b"), 1u);
    EXPECT_EQ(queue.waitingFor("c"), 2u);
    const TimePoint later = kStart + ornex::limits::kSendInterval * 4;
    EXPECT_EQ(queue.due(later), (std::vector<std::string>{"b1\r\n", "c1\r\n", "a5\r\n"}));
    EXPECT_EQ(queue.due(later + ornex::limits::kSendInterval),
              (std::vector<std::string>{"c2\r\n", "a6\r\n"}));
    EXPECT_EQ(queue.waitingFor("b"), 1u); // its busy notice, behind a's answers
    EXPECT_EQ(queue.waitingFor("c"), 0u);
}

TEST(SendQueueBound, OwnLinesAreNeverDropped) {
    SendQueue queue(kStart);
    for (int i = 0; i < 200; ++i) {
        queue.push("c\r\n", SendKind::Command);
    }
    EXPECT_EQ(queue.waiting(), 200u);
    EXPECT_EQ(queue.takeDropped(), 0u);
}

struct ShownRow {
    std::string name;
    int waiting;
    bool shown;
};
PRINT_ROW_AS_NAME(ShownRow)

class QueueShown : public testing::TestWithParam<ShownRow> {};

TEST_P(QueueShown, OnlyAboveTheThreshold) {
    SendQueue queue(kStart);
    queue.due(kStart);
    for (int i = 0; i < GetParam().waiting + ornex::limits::kSendBurstLines; ++i) {
        queue.push("c\r\n", SendKind::Command);
    }
    queue.due(kStart); // the burst leaves
    EXPECT_EQ(queue.waiting(), static_cast<std::size_t>(GetParam().waiting));
    EXPECT_EQ(queue.shown(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Counts, QueueShown,
                         testing::Values(ShownRow{"Empty", 0, false}, ShownRow{"Ten", 10, false},
                                         ShownRow{"Eleven", 11, true}, ShownRow{"Fifty", 50, true}),
                         RowName());

// Every line passes the one outgoing check on its way in: a second command inside a line
// never reaches the server, and a line that cannot be sent takes no place in the queue.
TEST(SendQueueInput, LinesAreCheckedOnTheWayIn) {
    SendQueue queue(kStart);
    EXPECT_EQ(queue.push("PRIVMSG #a :x\r\nQUIT\r\n", SendKind::Bot), CheckedLine::Cut);
    EXPECT_EQ(queue.push("PONG :s\rQUIT", SendKind::Pong), CheckedLine::Cut);
    EXPECT_EQ(queue.push(std::string(511, 'a') + "\r\n", SendKind::Command), CheckedLine::Dropped);
    EXPECT_EQ(queue.push(std::string("\0QUIT\r\n", 7), SendKind::Quit), CheckedLine::Dropped);
    EXPECT_EQ(queue.push("", SendKind::Command), CheckedLine::Whole);
    EXPECT_EQ(queue.push("JOIN #b", SendKind::Command), CheckedLine::Whole);
    EXPECT_EQ(queue.waiting(), 2u);
    EXPECT_EQ(queue.due(kStart),
              (std::vector<std::string>{"PONG :s\r\n", "JOIN #b\r\n", "PRIVMSG #a :x\r\n"}));
    EXPECT_FALSE(queue.nextWakeup());
}

TEST(SendQueueReset, NewConnectionStartsWithAFullBucket) {
    SendQueue queue(kStart);
    for (int i = 0; i < 9; ++i) {
        queue.push("c\r\n", SendKind::Command);
    }
    EXPECT_EQ(queue.due(kStart).size(), 5u);
    queue.reset(kStart + 100ms);
    EXPECT_EQ(queue.waiting(), 0u);
    for (int i = 0; i < 6; ++i) {
        queue.push("d\r\n", SendKind::Command);
    }
    EXPECT_EQ(queue.due(kStart + 100ms).size(), 5u);
    EXPECT_EQ(queue.nextWakeup(), kStart + 100ms + ornex::limits::kSendInterval);
}

} // namespace
