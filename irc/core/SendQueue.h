// Every line the client writes, paced so that servers with flood limits keep the connection:
// a token bucket of ornex::limits::kSendBurstLines lines, refilled one line per kSendInterval.
// Plain logic: the caller passes the time, writes what due() gives and calls again at
// nextWakeup().
#pragma once

#include "SendCheck.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// What closing the server window or quitting the program sends (as SendKind::Quit); the
// window then waits up to ornex::limits::kQuitWait for the server to close.
inline constexpr const char kQuitLine[] = "QUIT :ORNEX\r\n";

enum class SendKind {
    Command,   // what the user typed, and the client's own commands (NICK, USER, JOIN ...)
    Bot,       // an answer the bot posts
    CtcpReply, // a NOTICE answering a CTCP request; held and dropped like bot lines
    Pong,      // written at once, outside the bucket: a late PONG costs the connection
    Ping,      // the keep-alive PING, at once too: behind a full queue its reply would come
               // too late and a live connection would be counted lost
    Quit,      // ahead of every line held, and at once: the window waits only kQuitWait
               // for the server to close, and quitting must not wait for the bucket
};

class SendQueue {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A full bucket from start on.
    explicit SendQueue(TimePoint start);

    // Queues one line as CheckOutgoingLine leaves it (cut before a CR, LF or NUL inside it)
    // and returns that check's outcome; a Dropped line, or an empty one, is not queued. Past
    // kSendQueueBotLines held bot and CTCP reply lines, the oldest of them is dropped (see
    // takeDropped()).
    CheckedLine::Outcome push(std::string_view line, SendKind kind);

    // The lines to write now, in order: waiting PONG, PING and QUIT lines first, then as many
    // queued lines as the bucket allows.
    std::vector<std::string> due(TimePoint now);

    // When due() will next give a line; nullopt while nothing waits. May lie in the past.
    std::optional<TimePoint> nextWakeup() const;

    // Lines waiting for the bucket (PONG, PING and QUIT are never held).
    std::size_t waiting() const { return m_lines.size(); }
    // The queue is shown to the user ("发送队列：N 行") only when this is true.
    bool shown() const;
    // Bot and CTCP reply lines dropped since the last call, so the window can say so.
    std::size_t takeDropped();

    // A new connection: everything held is dropped and the bucket is full again, as the
    // server counts anew.
    void reset(TimePoint now);

private:
    struct Entry {
        std::string line;
        SendKind kind;
    };

    void refill(TimePoint now);
    void dropOldestBotLine();

    std::deque<Entry> m_lines;
    std::vector<std::string> m_atOnce;
    int m_tokens;
    TimePoint m_anchor; // the time the present token count stands for
    std::size_t m_botLines = 0;
    std::size_t m_dropped = 0;
};

} // namespace irc
