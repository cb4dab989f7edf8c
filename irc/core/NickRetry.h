// The nickname during registration and after: the next one to try when the server refuses
// one, and the one in use (which the bot's trigger follows, never the one typed).
#pragma once

#include "IrcMessage.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// Refused nicknames are retried this many times before the client gives up.
inline constexpr int kNickRetries = 5;

// The nickname for one attempt: 0 is wanted itself, 1 wanted with "_" appended, 2 to 5 that
// one with its last character replaced by "1" to "4" ("nick", "nick_", "nick1" ... "nick4").
// With the server's nickLen known (0: unknown), a wanted name that already has nickLen bytes
// or more is cut between GBK characters to leave room, so "_" replaces its last character
// instead of being appended. nullopt past the last attempt, or for an empty wanted name.
std::optional<std::string> NickCandidate(std::string_view wanted, int attempt, std::size_t nickLen);

// What one received line means for the nickname.
struct NickEvent {
    enum Kind {
        None,
        Retry,      // refused during registration: send NICK with `nick`
        GaveUp,     // refused and no candidate left: the user picks one with /nick
        Registered, // 001: `nick` is the nickname in use
        Changed,    // an own NICK change: `nick` is the new one, `previous` the old
    } kind = None;
    std::string nick;
    std::string previous; // Retry: the refused nickname; Changed: the old nickname
};

class NickTracker {
public:
    explicit NickTracker(std::string wanted, std::size_t nickLen = 0);

    // NICKLEN from the server's 005, when known (0: unknown).
    void setNickLen(std::size_t nickLen) { m_nickLen = nickLen; }
    // The user's alternate nicknames: tried in order when the wanted one is refused, before
    // the numbered retries of the wanted one.
    void setAlternates(std::vector<std::string> alternates) {
        m_alternates = std::move(alternates);
    }
    // The nickname the last connection to this server ended with, when the retries settled
    // on another than the wanted one: tried right after the wanted one, so a reconnect keeps
    // the name others know while the wanted one is still taken.
    void setSettled(std::string settled) { m_settled = std::move(settled); }

    // 433, 432 and 436 during registration, 001, and NICK lines whose sender is the
    // nickname in use.
    NickEvent onMessage(const IrcMessage& message);

    // The nickname in use once registered, else the one last sent.
    const std::string& current() const { return m_current; }
    bool registered() const { return m_registered; }

private:
    // Already refused (or about to be sent) in this registration.
    bool tried(const std::string& nick) const;

    std::string m_wanted;
    std::string m_current;
    std::size_t m_nickLen;
    int m_attempt = 0;
    std::vector<std::string> m_alternates;
    std::size_t m_alternatesTried = 0;
    std::string m_settled;
    bool m_settledTried = false;
    bool m_registered = false;
    bool m_gaveUp = false;
};

// The sender's nickname of a prefix ("nick!user@host" -> "nick").
std::string_view PrefixNick(std::string_view prefix);

} // namespace irc
