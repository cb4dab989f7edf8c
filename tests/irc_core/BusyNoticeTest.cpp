#include "BusyNotice.h"

#include "core/Limits.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

TEST(BusyNoticeGate, OnePerAskerPerInterval) {
    irc::BusyNoticeGate gate(60s);
    const auto t0 = irc::BusyNoticeGate::Clock::time_point() + 1000s;
    EXPECT_TRUE(gate.Allow("#a", t0));
    EXPECT_FALSE(gate.Allow("#a", t0 + 1s));
    EXPECT_FALSE(gate.Allow("#a", t0 + 59s));
    // Each place has its own interval.
    EXPECT_TRUE(gate.Allow("#b", t0 + 30s));
    EXPECT_TRUE(gate.Allow("bob", t0 + 30s));
    EXPECT_TRUE(gate.Allow("#a", t0 + 60s));
    EXPECT_FALSE(gate.Allow("#b", t0 + 60s));
    EXPECT_TRUE(gate.Allow("#b", t0 + 90s));
}

// A notice held for an asker goes once, to the place it was asked in last.
TEST(BusyNoticeGate, HeldNoticeIsTakenOnce) {
    irc::BusyNoticeGate gate(60s);
    EXPECT_EQ(gate.TakeHeld("bob"), std::nullopt);
    gate.Hold("bob", "#a");
    gate.Hold("carol", "carol");
    gate.Hold("bob", "#b");
    EXPECT_EQ(gate.TakeHeld("bob"), "#b");
    EXPECT_EQ(gate.TakeHeld("bob"), std::nullopt);
    EXPECT_EQ(gate.TakeHeld("carol"), "carol");
}

// What a connection's bot asks once many answers are owed on it: every question while few
// are, then only an asker owed nothing (so a new asker is still answered in a busy channel),
// then none (so the send queue never has to drop an answer).
TEST(ConnectionAsks, ByWhatTheConnectionAndTheAskerAreOwed) {
    using ornex::limits::kConnectionAnswersOwed;
    using ornex::limits::kConnectionAnswersOwedMost;
    struct Row {
        const char* name;
        std::size_t connectionOwed;
        std::size_t askerOwed;
        bool asks;
    };
    const Row rows[] = {
        {"nothing owed", 0, 0, true},
        {"below the first bound, an asker owed some", kConnectionAnswersOwed - 1, 2, true},
        {"at the first bound, an asker owed one", kConnectionAnswersOwed, 1, false},
        {"at the first bound, a new asker", kConnectionAnswersOwed, 0, true},
        {"below the last bound, a new asker", kConnectionAnswersOwedMost - 1, 0, true},
        {"at the last bound, a new asker", kConnectionAnswersOwedMost, 0, false},
        {"far past it", 500, 0, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(irc::ConnectionAsks(row.connectionOwed, row.askerOwed), row.asks) << row.name;
}

} // namespace
