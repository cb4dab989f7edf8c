/*
 * Splits each entry at its first space, collects keyless channels and finished keyed lines
 * separately, then returns the keyless ones as RejoinLines packs them, followed by the keyed lines
 * in entry order.
 */
#include "RememberedJoins.h"

#include "ChannelName.h"
#include "Reconnect.h"
#include "core/Limits.h"

#include <string_view>

namespace irc {

namespace {

// What cannot stand in a channel name or key on a JOIN line.
constexpr std::string_view kBreaks(" ,\r\n\0\a", 6);

// Needs the explicit length in kBreaks: without it the view would end at the NUL, and NUL and BEL
// would pass.
bool IsWord(std::string_view text) {
    return !text.empty() && text.find_first_of(kBreaks) == std::string_view::npos;
}

} // namespace

std::vector<std::string> RememberedJoinLines(const std::vector<std::string>& entries) {
    std::vector<std::string> keyless;
    std::vector<std::string> keyed;
    for (const std::string& entry : entries) {
        const std::string_view text(entry);
        const std::size_t blank = text.find(' ');
        const std::string_view channel = text.substr(0, blank);
        const std::string_view key =
            blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
        if (!IsWord(channel) || !IsChannelName(channel))
            continue;
        // "#chan " with a trailing space lands here too and joins without a key.
        if (key.empty()) {
            keyless.emplace_back(channel);
            continue;
        }
        // A second space stays in the key, so "#chan a b" is left out here.
        if (!IsWord(key))
            continue;
        std::string line = "JOIN " + std::string(channel) + ' ' + std::string(key) + "\r\n";
        if (line.size() <= ornex::limits::kIrcLineBytes)
            keyed.push_back(std::move(line));
    }
    std::vector<std::string> lines = RejoinLines(keyless);
    lines.insert(lines.end(), keyed.begin(), keyed.end());
    return lines;
}

} // namespace irc
