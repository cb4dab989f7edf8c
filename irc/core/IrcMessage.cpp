/*
 * Cuts a received line into views by consuming it from the front: line end first, then tags,
 * prefix, command and parameters. Each step leaves the unread remainder for the next, so their
 * order matters. Tags stay one raw block until Tag or SplitTags reads it, and only their unescaped
 * values are copied.
 */
#include "IrcMessage.h"

namespace irc {
namespace {

// Leaves the separating space in rest; callers skip it. Without a space the word is all of rest.
std::string_view TakeWord(std::string_view& rest) {
    const std::size_t end = rest.find(' ');
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(word.size());
    return word;
}

void SkipSpaces(std::string_view& rest) {
    const std::size_t start = rest.find_first_not_of(' ');
    rest.remove_prefix(start == std::string_view::npos ? rest.size() : start);
}

// The next tag of a block, taken off its front: key and raw value.
std::pair<std::string_view, std::string_view> TakeTag(std::string_view& block) {
    const std::size_t end = block.find(';');
    std::string_view tag = block.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0, nothing would be removed and the loop in
    // SplitTags would never end.
    block.remove_prefix(end == std::string_view::npos ? block.size() : end + 1);
    const std::size_t equals = tag.find('=');
    if (equals == std::string_view::npos)
        return {tag, {}};
    // Later "=" signs stay in the value: "a=b=c" gives the key "a" and the value "b=c".
    return {tag.substr(0, equals), tag.substr(equals + 1)};
}

} // namespace

IrcMessage SplitIrcMessage(std::string_view line) {
    IrcMessage message;
    message.line = line;
    std::size_t bodyEnd = line.size();
    while (bodyEnd > 0 && (line[bodyEnd - 1] == '\r' || line[bodyEnd - 1] == '\n')) {
        --bodyEnd;
    }
    message.lineEnd = line.substr(bodyEnd);
    std::string_view rest = line.substr(0, bodyEnd);

    if (!rest.empty() && rest.front() == '@') {
        rest.remove_prefix(1);
        message.tags = TakeWord(rest);
        SkipSpaces(rest);
    }
    // rest still points into line, so the pointer difference is the offset of the first byte after
    // the tags.
    message.untagged = line.substr(static_cast<std::size_t>(rest.data() - line.data()));
    if (!rest.empty() && rest.front() == ':') {
        rest.remove_prefix(1);
        message.prefix = TakeWord(rest);
    }
    SkipSpaces(rest);
    message.command = TakeWord(rest);
    for (;;) {
        SkipSpaces(rest);
        if (rest.empty()) {
            break;
        }
        // An empty trailing parameter still counts: "PRIVMSG #a :" gives the parameters "#a" and
        // "".
        if (rest.front() == ':') {
            message.params.push_back(rest.substr(1));
            message.hasTrailing = true;
            break;
        }
        message.params.push_back(TakeWord(rest));
    }
    return message;
}

std::optional<std::string> IrcMessage::Tag(std::string_view key) const {
    std::optional<std::string> found;
    // Runs on after a match so that a later duplicate overwrites the earlier value.
    for (MessageTag& tag : SplitTags(tags)) {
        if (tag.key == key)
            found = std::move(tag.value);
    }
    return found;
}

std::vector<MessageTag> SplitTags(std::string_view tags) {
    std::vector<MessageTag> split;
    while (!tags.empty()) {
        const auto [key, value] = TakeTag(tags);
        if (!key.empty()) // ";;" or a block that ends in ";"
            split.push_back(MessageTag{key, UnescapeTagValue(value)});
    }
    return split;
}

std::string UnescapeTagValue(std::string_view raw) {
    std::string value;
    value.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            value += raw[i];
            continue;
        }
        // Steps onto the escaped character so it is not read again as an escape: two backslashes
        // and an "s" give one backslash and an "s".
        if (++i == raw.size())
            break;
        switch (raw[i]) {
        case ':':
            value += ';';
            break;
        case 's':
            value += ' ';
            break;
        case 'r':
            value += '\r';
            break;
        case 'n':
            value += '\n';
            break;
        default:
            value += raw[i]; // "\\" and any character that needed no escape
            break;
        }
    }
    return value;
}

} // namespace irc
