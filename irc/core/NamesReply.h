// The server's names reply: numerics 353 (names of a channel) and 366 (end of names).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "IrcLineParser.h"

namespace irc {

// Only the numerics 353 and 366 are the names reply; a message that merely holds the word
// "NAMES" is not.
bool IsNamesReply(const IrcFields& fields);
bool IsNamesReply(std::string_view line);

// The entry that every member list holds once, whether the reply names it or not.
inline constexpr const char kAlwaysListedName[] = "@X";

// Gathers the names of one channel from 353 lines until the 366 for that channel. It is always
// listening: every 366 of its channel completes one reply, so the automatic reply after a JOIN
// and the reply to each NAMES request are each taken whole. Lines of other channels and lines
// that are not names replies are ignored.
class NamesGatherer {
public:
    // A reply beyond this many names keeps its first ones only (bounded memory).
    static constexpr std::size_t kMaxNames = 65536;

    // channel as the window keeps it (a leading space is ignored, see SameChannel).
    explicit NamesGatherer(std::string channel);

    // Offers one complete line. At the 366 of the channel, returns the reply's names in order,
    // unchanged ("@" and "+" kept), with kAlwaysListedName added once unless the reply holds it
    // (it is never listed twice); then starts over for the next reply.
    std::optional<std::vector<std::string>> Feed(std::string_view line);

    const std::string& Channel() const { return m_strChannel; }

private:
    std::string m_strChannel;
    std::vector<std::string> m_names; // of the reply being gathered
};

} // namespace irc
