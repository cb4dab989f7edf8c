/*
 * Decides from the times passed in whether a connection is alive; it reads no clock and sends
 * nothing itself. The caller reports traffic through received and acts on the step that check
 * returns.
 */
#include "KeepAlive.h"

#include "core/Limits.h"

#include <algorithm>

namespace irc {

using ornex::limits::kKeepAliveIdle;
using ornex::limits::kKeepAliveReply;
using ornex::limits::kRegistrationWait;

KeepAlive::KeepAlive(TimePoint start) : m_start(start), m_lastHeard(start), m_pingAt(start) {}

void KeepAlive::received(TimePoint now) {
    // A late call with an older time must not move the last sign of life back.
    if (now > m_lastHeard) {
        m_lastHeard = now;
    }
    // Any line cancels the pending PING, even one with an older time.
    m_pingSent = false;
}

KeepAlive::Step KeepAlive::check(TimePoint now) {
    // Tested first, so traffic cannot postpone the registration deadline.
    if (!m_registered && now >= m_start + kRegistrationWait) {
        return Step::NotWelcomed;
    }
    if (m_pingSent) {
        return now >= m_pingAt + kKeepAliveReply ? Step::Lost : Step::Wait;
    }
    if (now >= m_lastHeard + kKeepAliveIdle) {
        m_pingSent = true;
        m_pingAt = now;
        return Step::SendPing;
    }
    return Step::Wait;
}

KeepAlive::TimePoint KeepAlive::nextCheck() const {
    const TimePoint next = m_pingSent ? m_pingAt + kKeepAliveReply : m_lastHeard + kKeepAliveIdle;
    // Before registration the earlier of the two deadlines counts.
    return m_registered ? next : std::min(next, m_start + kRegistrationWait);
}

} // namespace irc
