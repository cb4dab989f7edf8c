// Whether a quiet connection is still there: after ornex::limits::kKeepAliveIdle without
// anything received, one PING; no sign of life within kKeepAliveReply more, and it is lost.
#pragma once

#include <chrono>

namespace irc {

// The keep-alive PING (the server answers with a PONG carrying the token back). Goes out
// through SendQueue as SendKind::Ping.
inline constexpr const char kKeepAlivePingLine[] = "PING :ORNEX\r\n";

class KeepAlive {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    enum class Step {
        Wait,     // nothing to do until nextCheck()
        SendPing, // write kKeepAlivePingLine now
        Lost,     // the connection is lost: drop it
    };

    // A connection that just came up counts as heard from at start.
    explicit KeepAlive(TimePoint start);

    // Anything received from the server, the PONG or any other line, shows it is there.
    void received(TimePoint now);

    // What to do at now: SendPing once per quiet spell, Lost when the PING went unanswered.
    Step check(TimePoint now);

    // When check() will next have something to do.
    TimePoint nextCheck() const;

    bool pingSent() const { return m_pingSent; }

private:
    TimePoint m_lastHeard;
    TimePoint m_pingAt;
    bool m_pingSent = false;
};

} // namespace irc
