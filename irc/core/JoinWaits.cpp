/*
 * Holds pending joins in the order they were requested and matches each received message against
 * them. Take first drops expired waits, then lets the message end or redirect at most one of the
 * rest. Expiry is noticed only inside Take, so without incoming messages no wait is given up.
 */
#include "JoinWaits.h"

#include "ChannelName.h"
#include "JoinReply.h"

#include <algorithm>

namespace irc {

void JoinWaits::Expect(Id id, std::string_view channel, Clock::time_point now) {
    // Removing the old wait and appending the new one keeps the list oldest first, which the
    // search in Take relies on.
    m_waits.erase(std::remove_if(m_waits.begin(), m_waits.end(),
                                 [id](const Wait& wait) { return wait.id == id; }),
                  m_waits.end());
    m_waits.push_back(Wait{id, std::string(channel), now});
}

std::vector<JoinWaits::Ended> JoinWaits::Take(const IrcMessage& message, std::string_view ownNick,
                                              CaseMapping mapping, Clock::time_point now) {
    std::vector<Ended> ended;
    for (auto it = m_waits.begin(); it != m_waits.end();) {
        // Expiry comes before matching, so a reply arriving exactly at the patience limit finds
        // its wait gone.
        if (now - it->since >= m_patience) {
            ended.push_back(Ended{Ended::GaveUp, it->id, {}});
            it = m_waits.erase(it);
        } else {
            ++it;
        }
    }
    if (m_waits.empty())
        return ended;
    const JoinReply reply = ReadJoinReply(message, ownNick);
    if (reply.kind != JoinReply::Joined && reply.kind != JoinReply::Refused &&
        reply.kind != JoinReply::Forwarded)
        return ended;
    const auto wait = std::find_if(m_waits.begin(), m_waits.end(), [&](const Wait& candidate) {
        return SameChannel(candidate.channel, reply.channel, mapping);
    });
    if (wait == m_waits.end())
        return ended;
    if (reply.kind == JoinReply::Forwarded) {
        // since is left alone, so a forward does not extend the patience.
        wait->channel = std::string(reply.forwardedTo);
        ended.push_back(Ended{Ended::Forwarded, wait->id, wait->channel});
        return ended;
    }
    // The id is copied out before the erase invalidates the iterator.
    ended.push_back(
        Ended{reply.kind == JoinReply::Joined ? Ended::Joined : Ended::Refused, wait->id, {}});
    m_waits.erase(wait);
    return ended;
}

} // namespace irc
