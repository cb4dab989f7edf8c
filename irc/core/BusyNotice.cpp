/*
 * Decides whether a connection takes another question, and limits how often an asker hears of a
 * refusal. Askers are compared byte for byte, so callers must pass each name in one folded form.
 */
#include "BusyNotice.h"

#include "core/Limits.h"

namespace irc {

bool ConnectionAsks(std::size_t connectionOwed, std::size_t askerOwed) {
    using namespace ornex::limits;
    if (connectionOwed < static_cast<std::size_t>(kConnectionAnswersOwed))
        return true;
    return askerOwed == 0 && connectionOwed < static_cast<std::size_t>(kConnectionAnswersOwedMost);
}

bool BusyNoticeGate::Allow(std::string_view asker, Clock::time_point now) {
    const auto found = m_lastNotice.find(asker);
    // A refused notice leaves the old time in place, so someone who keeps asking still gets one
    // per interval.
    if (found != m_lastNotice.end() && now - found->second < m_interval)
        return false;
    // Places whose interval has run out are forgotten, so the map stays small.
    for (auto it = m_lastNotice.begin(); it != m_lastNotice.end();)
        it = now - it->second >= m_interval ? m_lastNotice.erase(it) : std::next(it);
    m_lastNotice[std::string(asker)] = now;
    return true;
}

// Held notices have no time limit: one stays until TakeHeld, which hands it out once.
void BusyNoticeGate::Hold(std::string_view asker, std::string place) {
    m_held[std::string(asker)] = std::move(place);
}

std::optional<std::string> BusyNoticeGate::TakeHeld(std::string_view asker) {
    const auto found = m_held.find(asker);
    if (found == m_held.end())
        return std::nullopt;
    std::string place = std::move(found->second);
    m_held.erase(found);
    return place;
}

} // namespace irc
