// How often an asker is told that its questions were not asked, and when.
#pragma once

#include <chrono>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace irc {

// When questions come faster than the service can take them, each refused question could
// draw a notice; askers need one now and then, not a flood. One notice per asker per
// interval. A notice for an asker whose questions are still under way waits for their
// answers: it speaks of the questions after them, and sent at once it would take the send
// queue's burst from the answers of everyone else.
// Whether a connection's bot asks a question: connectionOwed answers are owed on the
// connection (asked, or waiting to be sent), askerOwed of them to this asker. Below
// kConnectionAnswersOwed every question is asked (the per-asker bound is the pool's); up to
// kConnectionAnswersOwedMost only an asker owed nothing, so each new asker still gets its first
// answer in a busy channel; past that none, and the asker is told the bot is busy.
bool ConnectionAsks(std::size_t connectionOwed, std::size_t askerOwed);

class BusyNoticeGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit BusyNoticeGate(Clock::duration interval) : m_interval(interval) {}

    // True when a notice to asker may go now (and counts it as sent).
    bool Allow(std::string_view asker, Clock::time_point now);

    // Keeps asker's allowed notice, to go to place, until TakeHeld; a later one replaces it.
    void Hold(std::string_view asker, std::string place);
    // The place of asker's held notice, now to be sent; nullopt when none is held.
    std::optional<std::string> TakeHeld(std::string_view asker);

private:
    Clock::duration m_interval;
    std::map<std::string, Clock::time_point, std::less<>> m_lastNotice;
    std::map<std::string, std::string, std::less<>> m_held; // asker -> place
};

} // namespace irc
