// The PING after a quiet spell and the loss when it goes unanswered.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "KeepAlive.h"
#include "RowName.h"

using namespace irc;
using namespace std::chrono_literals;

namespace {

// Replays lines, the welcome and checks at chosen times against a KeepAlive and compares the step
// each check returns. A check is more than a question: once one has given SendPing, later ones
// count towards the loss, so the order of events in a row matters. All times are offsets from this
// start, so no test has to wait for real.
const KeepAlive::TimePoint kStart = KeepAlive::TimePoint() + 500h;

enum What { kLine, kWelcome, kCheck };

struct Event {
    // Counted from kStart, not from the event before.
    std::chrono::seconds at;
    What what; // a line arrives, the 001 arrives, or check() is expected to give step
    // Read for kCheck events only; the others can leave it off.
    KeepAlive::Step step = KeepAlive::Step::Wait;
};

struct KeepAliveRow {
    std::string name;
    std::vector<Event> events;
    bool welcomedAtStart = true; // most rows are about a registered connection
};
PRINT_ROW_AS_NAME(KeepAliveRow)

class KeepAliveSteps : public testing::TestWithParam<KeepAliveRow> {};

TEST_P(KeepAliveSteps, AtEachCheck) {
    KeepAlive keepAlive(kStart);
    if (GetParam().welcomedAtStart) {
        keepAlive.registered();
    }
    for (const Event& event : GetParam().events) {
        if (event.what != kCheck) {
            // The welcome is a line too, so it counts as a sign of life before it marks the
            // connection as registered.
            keepAlive.received(kStart + event.at);
            if (event.what == kWelcome) {
                keepAlive.registered();
            }
            continue;
        }
        EXPECT_EQ(keepAlive.check(kStart + event.at), event.step) << event.at.count() << " s";
    }
}

using S = KeepAlive::Step;

// Silence counts from the last line: with one at 130 s the next PING is due at 250 s. The loss
// counts from the PING, so a first check as late as 1000 s still pings and 1119 s still waits. A
// line dated 50 s after one at 100 s changes nothing, or the PING would be due at 170 s and the
// check at 219 s would not give Wait. Before the welcome, lines do not help: 60 s after the start
// the step is NotWelcomed.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, KeepAliveSteps,
    testing::Values(
        KeepAliveRow{"QuietThenPingThenLost",
                     {{119s, kCheck, S::Wait},
                      {120s, kCheck, S::SendPing},
                      {121s, kCheck, S::Wait},
                      {239s, kCheck, S::Wait},
                      {240s, kCheck, S::Lost}}},
        KeepAliveRow{"ReplyKeepsTheConnection",
                     {{120s, kCheck, S::SendPing},
                      {130s, kLine},
                      {249s, kCheck, S::Wait},
                      {250s, kCheck, S::SendPing},
                      {369s, kCheck, S::Wait}}},
        KeepAliveRow{
            "TrafficPutsThePingOff",
            {{100s, kLine}, {200s, kLine}, {319s, kCheck, S::Wait}, {320s, kCheck, S::SendPing}}},
        KeepAliveRow{
            "OnePingPerQuietSpell",
            {{120s, kCheck, S::SendPing}, {150s, kCheck, S::Wait}, {200s, kCheck, S::Wait}}},
        KeepAliveRow{"LateCheckStillPingsFirst",
                     {{1000s, kCheck, S::SendPing}, {1119s, kCheck, S::Wait}}},
        KeepAliveRow{"OlderTimeDoesNotMoveLifeBack",
                     {{100s, kLine}, {50s, kLine}, {219s, kCheck, S::Wait}}},
        KeepAliveRow{
            "TalkingServerThatNeverWelcomes",
            {{10s, kLine}, {50s, kLine}, {59s, kCheck, S::Wait}, {60s, kCheck, S::NotWelcomed}},
            false},
        KeepAliveRow{"WelcomeInTimeThenOnlySilenceCounts",
                     {{59s, kWelcome}, {61s, kCheck, S::Wait}, {179s, kCheck, S::SendPing}},
                     false}),
    RowName());

TEST(KeepAliveWakeup, NextCheckIsWhenSomethingIsDue) {
    KeepAlive keepAlive(kStart);
    EXPECT_EQ(keepAlive.nextCheck(), kStart + 60s); // the registration wait comes first
    keepAlive.registered();
    EXPECT_EQ(keepAlive.nextCheck(), kStart + 120s);
    // Checking at exactly the time nextCheck gave must yield a step; a Wait here would mean waking
    // up too early.
    EXPECT_EQ(keepAlive.check(keepAlive.nextCheck()), KeepAlive::Step::SendPing);
    // The PING went out at 120 s and has another 120 s to be answered.
    EXPECT_EQ(keepAlive.nextCheck(), kStart + 240s);
    EXPECT_EQ(keepAlive.check(keepAlive.nextCheck()), KeepAlive::Step::Lost);
}

} // namespace
