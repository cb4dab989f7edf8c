#include "BusyNotice.h"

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

} // namespace
