// How often a channel is told that the answer service is busy.
#pragma once

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace irc {

// When questions come faster than the service can take them, each refused question could
// draw a notice; askers need one now and then, not a flood. One notice per place (channel
// or private asker) per interval.
class BusyNoticeGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit BusyNoticeGate(Clock::duration interval) : m_interval(interval) {}

    // True when a notice to place may go now (and counts it as sent).
    bool Allow(std::string_view place, Clock::time_point now);

private:
    Clock::duration m_interval;
    std::map<std::string, Clock::time_point, std::less<>> m_lastNotice;
};

} // namespace irc
