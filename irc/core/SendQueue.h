// Every line the client writes, paced so that servers with flood limits keep the connection:
// a token bucket of ornex::limits::kSendBurstLines lines, refilled one line per kSendInterval.
// The user's own lines and the client's commands go first, in order. The bot's lines wait
// per asker (the nick whose question or request they answer) and take turns: the next line
// is the one of the waiting asker served longest ago, an asker not served lately first, so
// one user flooding the bot keeps no one else waiting for more than a line and each new
// asker's first answer goes ahead of everyone's second. One asker's lines also go
// kAskerLineInterval apart while the bucket has lines to spare, so the burst goes to as many
// askers as it has lines. Plain logic: the caller passes the time, writes what due() gives
// and calls again at nextWakeup().
#pragma once

#include "SendCheck.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// What closing the server window or quitting the program sends (as SendKind::Quit); the
// window then waits up to ornex::limits::kQuitWait for the server to close.
inline constexpr const char kQuitLine[] = "QUIT :ORNEX\r\n";

enum class SendKind {
    Command,    // what the user typed, and the client's own commands (NICK, USER, JOIN ...)
    Bot,        // an answer the bot posts
    CtcpReply,  // a NOTICE answering a CTCP request; held and dropped like bot lines
    BusyNotice, // tells an asker its question was not asked: a bot line that waits behind
                // every answer, which matter more to the askers
    Pong,       // written at once, outside the bucket: a late PONG costs the connection
    Ping,       // the keep-alive PING, at once too: behind a full queue its reply would come
                // too late and a live connection would be counted lost
    Quit,       // ahead of every line held, and at once: the window waits only kQuitWait
                // for the server to close, and quitting must not wait for the bucket
    Register,   // before the welcome, the few lines that register (CAP, AUTHENTICATE, PASS,
                // NICK, USER), at once: servers take them from every client as they come,
                // and the burst stays for what the user does once welcomed
};

class SendQueue {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    // A full bucket from start on.
    explicit SendQueue(TimePoint start);

    // Queues one line as CheckOutgoingLine leaves it (cut before a CR, LF or NUL inside it)
    // and returns that check's outcome; a Dropped line, or an empty one, is not queued.
    // Bot, CTCP reply and busy notice lines wait in asker's turn (compared as given: the
    // caller folds case); other kinds ignore asker. A busy notice is not queued while one of
    // the same bytes waits. Bot lines without an asker share one turn
    // and are paced by the bucket alone: there is no one to share the burst with. Past
    // kSendQueueBotLines such lines, the oldest line of the asker with the most waiting is
    // dropped (see takeDropped()).
    CheckedLine::Outcome push(std::string_view line, SendKind kind, std::string_view asker = {});

    // The lines to write now, in order: waiting PONG, PING and QUIT lines first, then as many
    // held lines as the bucket allows: the own lines in order, then the answers of the askers
    // in turn (an asker whose last line went less than kAskerLineInterval ago lets the next
    // one in turn go first), and busy notices only while no answer waits.
    std::vector<std::string> due(TimePoint now);

    // When due() will next give a line; nullopt while nothing waits. May lie in the past.
    std::optional<TimePoint> nextWakeup() const;

    // Lines waiting for the bucket (PONG, PING and QUIT are never held).
    std::size_t waiting() const { return m_commands.size() + m_botLines; }
    // Bot lines (of any held kind) waiting for asker.
    std::size_t waitingFor(std::string_view asker) const;
    // Of those, the answers: bot and CTCP reply lines, busy notices not counted.
    std::size_t answersWaitingFor(std::string_view asker) const;
    // The answers waiting, all askers together.
    std::size_t answersWaiting() const;
    // The queue is shown to the user ("发送队列：N 行") only when this is true.
    bool shown() const;
    // Bot and CTCP reply lines dropped since the last call, so the window can say so.
    std::size_t takeDropped();

    // A new connection: everything held is dropped and the bucket is full again, as the
    // server counts anew.
    void reset(TimePoint now);

private:
    struct BotLine {
        std::string line;
        SendKind kind;
        std::uint64_t order; // when it was pushed, among all bot lines
    };
    using Lane = std::deque<BotLine>;
    using Lanes = std::map<std::string, Lane, std::less<>>;
    // When an asker's last line went, and which turn that was.
    struct Served {
        TimePoint at;
        std::uint64_t turn;
    };

    void refill(TimePoint now);
    void dropOneBotLine();
    // Whether a busy notice of the same bytes (so to the same place) waits already.
    bool busyNoticeWaits(const std::string& line) const;
    // When asker's next line may go: its last one's time plus kAskerLineInterval, or any
    // time (the earliest time point).
    TimePoint spacedUntil(const std::string& asker) const;
    bool answersWait() const;
    // Whether lane's front line may take its turn now that answers wait (or not): busy
    // notices go only when no answer waits.
    bool mayTakeTurn(const Lanes::value_type& lane, bool answers) const;
    // Whose turn comes first: an asker not served lately (oldest line first), then the one
    // served longest ago.
    bool goesBefore(const Lanes::value_type& a, const Lanes::value_type& b) const;
    // The next bot line in turn that may go at now; nullopt when each waiting one is spaced.
    std::optional<std::string> takeNextBotLine(TimePoint now);

    std::deque<std::string> m_commands;
    Lanes m_lanes; // only askers with lines waiting
    // Askers served within kAskerTurnMemory, still waiting, or served after one still
    // waiting: their spacing and their place in the turns.
    std::map<std::string, Served, std::less<>> m_served;
    std::vector<std::string> m_atOnce;
    int m_tokens;
    TimePoint m_anchor; // the time the present token count stands for
    std::size_t m_botLines = 0;
    std::size_t m_dropped = 0;
    std::uint64_t m_nextOrder = 0;
    std::uint64_t m_nextTurn = 0;
};

} // namespace irc
