// When to connect again after a connection ended: 1, 2, 4 ... s, at most
// ornex::limits::kReconnectCap; never after the user closed it, a ban (465) or a kill.
#pragma once

#include "IrcMessage.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

enum class ConnectionEnd {
    Lost,     // dropped, refused, timed out, or closed by the server: retried
    UserQuit, // the user closed the server window or the program
    Banned,   // the server said 465 (banned from this server)
    Killed,   // an operator killed the connection
};

// A ban or a kill that a received line announces (the server closes the connection after
// it): 465; a KILL whose target is ownNick; an ERROR that says the client was killed (as
// ngircd's "KILLed by" and inspircd's "[Killed (...)]" do).
std::optional<ConnectionEnd> EndAnnounced(const IrcMessage& message, std::string_view ownNick);

class ReconnectPlan {
public:
    // A line from the server; remembers a ban or kill it announces.
    void onMessage(const IrcMessage& message, std::string_view ownNick);
    // The user closed the connection: no retry, now or after.
    void onUserQuit() { m_userQuit = true; }
    // Registration succeeded (001): the next loss waits kReconnectFirst again. Counting from
    // 001 rather than from the TCP connect keeps a server that accepts and drops at once
    // from being asked every second.
    void onRegistered();

    struct Decision {
        ConnectionEnd why = ConnectionEnd::Lost;
        std::optional<std::chrono::milliseconds> retryIn; // nullopt: no retry
        int attempt = 0;                                  // 1 for the first retry
    };
    // The connection ended (or an attempt failed): why, and when to try again.
    Decision onEnded();

    bool stopped() const { return m_stopped; }

private:
    std::optional<ConnectionEnd> m_announced;
    std::chrono::milliseconds m_nextWait{0};
    int m_attempt = 0;
    bool m_userQuit = false;
    bool m_stopped = false;
};

// The JOIN lines that rejoin channels after a reconnect: as few lines as fit the IRC line
// limit, channels joined by ",". Names are taken without surrounding spaces; a name that is
// empty or holds a space, comma, CR, LF, NUL or BEL could not be one channel and is left out.
std::vector<std::string> RejoinLines(const std::vector<std::string>& channels);

} // namespace irc
