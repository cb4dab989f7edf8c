#include "BusyNotice.h"

namespace irc {

bool BusyNoticeGate::Allow(std::string_view place, Clock::time_point now) {
    const auto found = m_lastNotice.find(place);
    if (found != m_lastNotice.end() && now - found->second < m_interval)
        return false;
    // Places whose interval has run out are forgotten, so the map stays small.
    for (auto it = m_lastNotice.begin(); it != m_lastNotice.end();)
        it = now - it->second >= m_interval ? m_lastNotice.erase(it) : std::next(it);
    m_lastNotice[std::string(place)] = now;
    return true;
}

} // namespace irc
