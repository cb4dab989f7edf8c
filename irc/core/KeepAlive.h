// Whether a connection is still there: after ornex::limits::kKeepAliveIdle without anything
// received, one PING; no sign of life within kKeepAliveReply more, and it is lost. A server
// that talks but has not welcomed the client (001) within kRegistrationWait is given up too.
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
        Wait,        // nothing to do until nextCheck()
        SendPing,    // write kKeepAlivePingLine now
        Lost,        // the connection is lost: drop it
        NotWelcomed, // registration did not finish in time: drop it
    };

    // A connection that just came up counts as heard from at start.
    explicit KeepAlive(TimePoint start);

    // Anything received from the server, the PONG or any other line, shows it is there.
    void received(TimePoint now);
    // The server's 001: registration is over, only silence counts from now on.
    void registered() { m_registered = true; }

    // What to do at now: NotWelcomed past the registration wait, SendPing once per quiet
    // spell, Lost when the PING went unanswered.
    Step check(TimePoint now);

    // When check() will next have something to do.
    TimePoint nextCheck() const;

    bool pingSent() const { return m_pingSent; }

private:
    TimePoint m_start;
    TimePoint m_lastHeard;
    TimePoint m_pingAt;
    bool m_pingSent = false;
    bool m_registered = false;
};

} // namespace irc
