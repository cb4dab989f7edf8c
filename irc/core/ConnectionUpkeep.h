// One connection's upkeep in one place, for the server window to own: every line it writes
// goes through the send queue; every line it receives updates the nickname in use, the
// keep-alive and the reconnect plan, and CTCP requests are answered. The window writes what
// comes back, shows the notices, and calls onTimer() at nextWakeup(). Plain logic, the time
// passed in. PING is not answered here: the receive path answers it where lines are framed.
#pragma once

#include "IrcMessage.h"
#include "KeepAlive.h"
#include "NickRetry.h"
#include "Reconnect.h"
#include "SendQueue.h"
#include "ServerSupport.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace irc {

struct UpkeepOutput {
    std::vector<std::string> write;   // lines to write now, in order
    std::vector<std::string> notices; // lines for the server window (UTF-8)
    bool drop = false;                // close the connection now: it is lost
};

class ConnectionUpkeep {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A connection that has just come up, for the nickname the user asked for. plan outlives
    // the connection (it counts the reconnects); nickLen is the server's NICKLEN when known
    // from an earlier connection (0: unknown). localTime gives the text a CTCP TIME gets.
    ConnectionUpkeep(std::string wantedNick, std::size_t nickLen, ReconnectPlan& plan,
                     TimePoint now, std::function<std::string()> localTime);

    // A line to send: through the queue, as CheckOutgoingLine leaves it. The lines due are
    // in the output, and a notice when bot lines had to be dropped. Before the server's
    // welcome only the lines that set up the connection go; the rest (a JOIN typed while
    // connecting) wait for the welcome, since servers refuse them until then. asker: for the
    // bot's lines, the nick they answer (see SendQueue::push), folded here by the server's
    // case rules.
    UpkeepOutput send(std::string_view line, SendKind kind, TimePoint now,
                      std::string_view asker = {});

    // One received message.
    UpkeepOutput onMessage(const IrcMessage& message, TimePoint now);

    // The timer: paced lines that came due, the keep-alive PING, or the end of a connection
    // that no longer answers.
    UpkeepOutput onTimer(TimePoint now);

    // When onTimer() has something to do next.
    TimePoint nextWakeup() const;

    // The user closes: QUIT goes out at once and alone (lines still held are dropped: they
    // would follow the QUIT), and the connection is not retried.
    UpkeepOutput quit(TimePoint now);

    // Lines waiting in the send queue.
    std::size_t waiting() const { return m_queue.waiting() + m_beforeWelcome.size(); }
    // Answers (bot and CTCP reply lines, not busy notices) waiting for asker (any case),
    // those held before the welcome included.
    std::size_t answersWaitingFor(std::string_view asker) const;
    // The same, all askers together.
    std::size_t answersWaiting() const;
    // "发送队列：N 行" while the queue is to be shown, else nullopt.
    std::optional<std::string> queueText() const;

    const NickTracker& nick() const { return m_nick; }
    // The user's alternate nicknames, tried first when the wanted one is refused.
    void setAlternateNicks(std::vector<std::string> nicks) {
        m_nick.setAlternates(std::move(nicks));
    }
    // The nickname the last connection to this server ended with (see NickTracker::setSettled).
    void setSettledNick(std::string nick) { m_nick.setSettled(std::move(nick)); }
    // The server's NICKLEN from its 005 (0 until it says): 005 comes after the welcome, so
    // it shapes the nickname retries of the next connection to the same server.
    std::size_t serverNickLength() const { return m_support.NickLength(); }

private:
    void flush(UpkeepOutput& out, TimePoint now);

    NickTracker m_nick;
    ServerSupport m_support;
    ReconnectPlan& m_plan;
    KeepAlive m_keepAlive;
    SendQueue m_queue;
    std::function<std::string()> m_localTime;
    struct Held {
        std::string line;
        SendKind kind;
        std::string asker; // folded
    };
    std::vector<Held> m_beforeWelcome;
};

} // namespace irc
