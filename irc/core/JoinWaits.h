// The joins whose reply from the server is still due, paired with the reply by channel.
#pragma once

#include "CaseMapping.h"
#include "IrcMessage.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// A server may answer several JOINs in one read, or send other traffic first: a wait ends
// at the line that answers its channel, whatever read brings it. A wait ends at the own JOIN
// of its channel or at a refusal naming it; a topic or names line alone ends none (it can be
// the answer to TOPIC or NAMES). One such line ends one wait: the oldest of its channel
// (a second JOIN of the same channel gets no reply of its own). A wait older than the
// patience given is dropped, so a JOIN the server never answers is not waited for forever.
// A forward (470) keeps the wait, now for the channel the server sends it on to.
class JoinWaits {
public:
    using Clock = std::chrono::steady_clock;
    using Id = std::uint64_t; // the caller's name for one wait (its window)

    struct Ended {
        enum Outcome {
            Joined,    // the own JOIN came
            Refused,   // the server refused it
            GaveUp,    // no reply within the patience
            Forwarded, // not ended: it waits on for the channel named here
        } outcome = Joined;
        Id id = 0;
        // Forwarded: the channel the wait is for from now on.
        std::string forwardedTo;
    };

    explicit JoinWaits(Clock::duration patience) : m_patience(patience) {}

    // Waits for the reply to a JOIN of channel (as a window keeps it: leading spaces and a key
    // after the name are ignored), from now on. An earlier wait of id is replaced.
    void Expect(Id id, std::string_view channel, Clock::time_point now);

    // One received message, received while the own nickname was ownNick, under the server's
    // case rules. Returns the waits given up by now, then the one the message ends or
    // forwards; all but the forwarded are waits no more.
    std::vector<Ended> Take(const IrcMessage& message, std::string_view ownNick,
                            CaseMapping mapping, Clock::time_point now);

    bool Empty() const { return m_waits.empty(); }
    std::size_t Size() const { return m_waits.size(); }
    // A new connection: no reply is due on it.
    void Clear() { m_waits.clear(); }

private:
    struct Wait {
        Id id;
        std::string channel;
        Clock::time_point since;
    };

    Clock::duration m_patience;
    std::vector<Wait> m_waits; // oldest first
};

} // namespace irc
