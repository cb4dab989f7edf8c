/*
 * Builds client command lines ready for the wire. The single-line builders refuse a name that is
 * empty or holds CR, LF or NUL, put the command word before it, and end in Finish, which measures
 * the line and adds the line end; free text passes through WithText first, which cuts it to the
 * room left. The two builders that return a vector split long input over several lines and report
 * failure as an empty vector. Nothing is kept between calls.
 */
#include "ChatLines.h"

#include "OutgoingLines.h"

namespace irc {
namespace {

constexpr std::size_t kLineEndBytes = 2;

bool IsOneLine(std::string_view value) {
    // The length 3 is given because a view made from the bare literal would end at its NUL and
    // never search for that byte.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::optional<std::string> Finish(std::string line) {
    // The line end is counted before it is appended, so a line that reaches exactly kMaxWireLine
    // with its CR LF still passes.
    if (line.size() + kLineEndBytes > kMaxWireLine) {
        return std::nullopt;
    }
    AppendCRLF(line);
    return line;
}

// head + " :" + text, the text cut to what fits the line.
std::optional<std::string> WithText(std::string head, std::string_view text,
                                    TextEncoding encoding) {
    if (!IsOneLine(text)) {
        return std::nullopt;
    }
    // Added even for an empty text: "TOPIC #a" becomes "TOPIC #a :", which is a different request.
    head += " :";
    // Must come before the subtraction below: the sizes are unsigned, so a head that is too long
    // would wrap room to a huge number. A head that fits exactly leaves room 0 and is sent with
    // its text cut to nothing.
    if (head.size() + kLineEndBytes > kMaxWireLine) {
        return std::nullopt;
    }
    const std::size_t room = kMaxWireLine - kLineEndBytes - head.size();
    head += text.substr(0, PrefixLength(text, room, encoding));
    return Finish(std::move(head));
}

} // namespace

std::optional<std::string> BuildPartLine(std::string_view channels, std::string_view reason,
                                         TextEncoding encoding) {
    if (channels.empty() || !IsOneLine(channels)) {
        return std::nullopt;
    }
    std::string head = "PART ";
    head += channels;
    return reason.empty() ? Finish(std::move(head)) : WithText(std::move(head), reason, encoding);
}

std::optional<std::string> BuildQuitLine(std::string_view reason, TextEncoding encoding) {
    return reason.empty() ? Finish("QUIT") : WithText("QUIT", reason, encoding);
}

std::optional<std::string> BuildTopicLine(std::string_view channel,
                                          std::optional<std::string_view> topic,
                                          TextEncoding encoding) {
    if (channel.empty() || !IsOneLine(channel)) {
        return std::nullopt;
    }
    std::string head = "TOPIC ";
    head += channel;
    // Presence decides here, not emptiness: nullopt gives "TOPIC #a", which asks for the topic,
    // while an empty topic gives "TOPIC #a :", which clears it.
    return topic ? WithText(std::move(head), *topic, encoding) : Finish(std::move(head));
}

std::optional<std::string> BuildWhoisLine(std::string_view nick) {
    if (nick.empty() || !IsOneLine(nick)) {
        return std::nullopt;
    }
    std::string line = "WHOIS ";
    line += nick;
    return Finish(std::move(line));
}

std::optional<std::string> BuildRawLine(std::string_view line) {
    if (line.empty() || !IsOneLine(line)) {
        return std::nullopt;
    }
    return Finish(std::string(line));
}

std::vector<std::string> BuildActionLines(std::string_view target, std::string_view action,
                                          TextEncoding encoding) {
    std::vector<std::string> lines;
    if (target.empty() || !IsOneLine(target) || !IsOneLine(action)) {
        return lines;
    }
    std::string head = "PRIVMSG ";
    head += target;
    // The literal is split after \x01 because the A and C of ACTION are hex digits and would be
    // read as part of the escape.
    head += " :\x01"
            "ACTION ";
    const std::size_t fixed = head.size() + 1 + kLineEndBytes; // the closing \1 and CR LF
    // Each line needs room for at least one character of the longest kind. With less, a pass of
    // the loop could take zero bytes and action would never become empty.
    if (fixed + kLongestCharBytes > kMaxChannelTextLine) {
        return lines;
    }
    const std::size_t room = kMaxChannelTextLine - fixed;
    // The test comes last, so an empty action still yields one line with nothing between "ACTION "
    // and the closing \1.
    do {
        const std::size_t take = PrefixLength(action, room, encoding);
        std::string line = head;
        line += action.substr(0, take);
        line += '\x01';
        AppendCRLF(line);
        lines.push_back(std::move(line));
        action.remove_prefix(take);
    } while (!action.empty());
    return lines;
}

std::vector<std::string> BuildJoinLines(const std::vector<ChannelKey>& channels) {
    std::vector<std::string> lines;
    // The channels of one line, with the keys of those that have one (they come first).
    std::string names;
    std::string keys;
    bool keyless = false; // the line holds a channel without key: no keyed one may follow
    auto argument = [](const std::string& n, const std::string& k) {
        return k.empty() ? n : n + " " + k;
    };
    // Turns the collected names and keys into one line and clears them for the next. Having
    // nothing collected counts as success, so an empty channel list ends with no lines.
    auto flush = [&]() -> bool {
        if (names.empty()) {
            return true;
        }
        std::optional<std::string> line = BuildJoinLine(argument(names, keys));
        if (!line) {
            return false;
        }
        lines.push_back(std::move(*line));
        names.clear();
        keys.clear();
        keyless = false;
        return true;
    };
    for (const ChannelKey& entry : channels) {
        if (!names.empty()) {
            const std::string moreNames = names + "," + entry.channel;
            const std::string moreKeys =
                entry.key.empty() ? keys : (keys.empty() ? entry.key : keys + "," + entry.key);
            const std::size_t length = std::string_view("JOIN ").size() +
                                       argument(moreNames, moreKeys).size() + kLineEndBytes;
            // Keys pair with channels by position, so in "JOIN #a,#b k2" the key would go to #a.
            // Channels keep the caller's order: #a with k1, #b without key and #c with k3 give
            // "JOIN #a,#b k1" and then "JOIN #c k3".
            if (length + 1 <= kJoinLineBuffer && !(keyless && !entry.key.empty())) {
                names = moreNames;
                keys = moreKeys;
                keyless = keyless || entry.key.empty();
                continue;
            }
            if (!flush()) {
                // One line that cannot be built discards those already finished, so the caller
                // gets the whole join or nothing.
                return {};
            }
        }
        // A channel that opens a line is not measured here; whether it fits alone is found out
        // when flush builds the line.
        names = entry.channel;
        keys = entry.key;
        keyless = entry.key.empty();
    }
    // The last line is still only collected when the loop ends.
    if (!flush()) {
        return {};
    }
    return lines;
}

} // namespace irc
