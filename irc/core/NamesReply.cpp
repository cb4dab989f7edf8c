/*
 * Turns raw server lines into the complete member list of one channel. A line is split and dropped
 * unless its numeric and channel both match; a 353 then adds its space-separated names to m_names,
 * and a 366 hands that buffer over and empties it. No line marks the start of a reply, so names
 * stay buffered across calls until the 366 arrives.
 */
#include "NamesReply.h"

#include <algorithm>

#include "ChannelName.h"
#include "IrcMessage.h"

namespace irc {
namespace {

bool IsNamesNumeric(std::string_view command) {
    return command == "353" || command == "366";
}

// 353: me [type] channel :names; 366: me channel :text. The channel is the last parameter but
// one in both, whether the server sends the type or not.
std::string_view ReplyChannel(const IrcMessage& message) {
    return message.params.size() >= 3 ? message.params[message.params.size() - 2]
                                      : std::string_view{};
}

} // namespace

bool IsNamesReply(const IrcFields& fields) {
    return IsNamesNumeric(fields.command);
}

bool IsNamesReply(std::string_view line) {
    return IsNamesNumeric(SplitIrcMessage(line).command);
}

NamesGatherer::NamesGatherer(std::string channel) : m_strChannel(std::move(channel)) {}

std::optional<std::vector<std::string>> NamesGatherer::Feed(std::string_view line) {
    const IrcMessage message = SplitIrcMessage(line);
    if (!IsNamesNumeric(message.command) || !SameChannel(ReplyChannel(message), m_strChannel)) {
        return std::nullopt;
    }
    if (message.command == "353") {
        std::string_view names = message.params.back();
        // The cap is tested before each name, so names past it are dropped while the reply still
        // completes at its 366.
        while (!names.empty() && m_names.size() < kMaxNames) {
            const std::size_t start = names.find_first_not_of(' ');
            if (start == std::string_view::npos) {
                break;
            }
            names.remove_prefix(start);
            const std::string_view name = names.substr(0, names.find(' '));
            names.remove_prefix(name.size());
            // Repeats are checked for this one entry; other names are kept as sent, duplicates
            // included.
            if (name != kAlwaysListedName ||
                std::find(m_names.begin(), m_names.end(), name) == m_names.end()) {
                m_names.emplace_back(name);
            }
        }
        return std::nullopt;
    }
    std::vector<std::string> names = std::move(m_names);
    m_names.clear();
    // A 366 with no 353 before it therefore gives a list of just this entry, not an empty one.
    if (std::find(names.begin(), names.end(), kAlwaysListedName) == names.end()) {
        names.emplace_back(kAlwaysListedName);
    }
    return names;
}

} // namespace irc
