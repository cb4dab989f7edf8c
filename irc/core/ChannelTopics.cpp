/*
 * Keeps one topic per joined channel in a map keyed by the folded name. Apply reads each message
 * against the member lists, which must have taken it in first, and stores, drops or prunes
 * entries. Each entry also keeps the name as the server wrote it, from which pruning and refolding
 * work. After the case rules change, Refold must run before the next lookup, or the old keys no
 * longer match.
 */
#include "ChannelTopics.h"

#include <algorithm>

namespace irc {
namespace {

std::string_view PrefixNick(std::string_view prefix) {
    return prefix.substr(0, prefix.find('!'));
}

} // namespace

std::vector<std::string> ChannelTopics::Apply(const IrcMessage& message, std::string_view ownNick,
                                              const MemberLists& lists,
                                              const ServerSupport& support) {
    const std::string_view command = message.command;
    const std::vector<std::string_view>& params = message.params;
    std::vector<std::string> changed;
    const auto set = [&](std::string_view channel, std::string_view topic) {
        if (!lists.IsJoined(channel, support))
            return;
        // A CR inside a received line (only LF ends one) is no part of a one-line topic.
        std::string text(topic);
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        Entry& entry = m_topics[support.Fold(channel)];
        // A new entry has an empty channel, so a first topic passes this test even when it is
        // empty, and the name Prune and Refold need is filled in.
        if (entry.topic == text && !entry.channel.empty())
            return;
        entry.channel = std::string(channel);
        entry.topic = std::move(text);
        changed.emplace_back(channel);
    };

    if (command == "332" && params.size() >= 3) {
        // 332: me channel :topic
        set(params[1], params[2]);
    } else if (command == "331" && params.size() >= 2) {
        set(params[1], {});
    } else if (command == "TOPIC" && !params.empty()) {
        // TOPIC channel :text; without text (or with an empty one) the topic is cleared.
        set(params[0], params.size() >= 2 ? params[1] : std::string_view());
    } else if (command == "JOIN" && !params.empty() && !ownNick.empty() &&
               support.Same(PrefixNick(message.prefix), ownNick)) {
        // A channel joined (again) has no topic until the server tells it.
        std::string_view names = params[0];
        while (!names.empty()) {
            const std::size_t comma = names.find(',');
            const std::string_view name = names.substr(0, comma);
            const auto found = m_topics.find(support.Fold(name));
            if (found != m_topics.end()) {
                const bool had = !found->second.topic.empty();
                m_topics.erase(found);
                // A first join, or one after an empty topic, reports no change.
                if (had)
                    changed.emplace_back(name);
            }
            // The last name has no comma and takes the rest, which ends the loop; npos + 1 would
            // wrap to 0 and never end it. "#a,#b" first loses three bytes, then two.
            names.remove_prefix(comma == std::string_view::npos ? names.size() : comma + 1);
        }
    } else if (command == "PART" || command == "KICK") {
        // The lists already show who left, so another user's PART or KICK leaves the channel
        // joined and its topic kept.
        Prune(lists, support);
    }
    return changed;
}

std::string ChannelTopics::Topic(std::string_view channel, const ServerSupport& support) const {
    const auto found = m_topics.find(support.Fold(channel));
    return found == m_topics.end() ? std::string() : found->second.topic;
}

void ChannelTopics::Prune(const MemberLists& lists, const ServerSupport& support) {
    for (auto entry = m_topics.begin(); entry != m_topics.end();) {
        if (lists.IsJoined(entry->second.channel, support))
            ++entry;
        else
            entry = m_topics.erase(entry);
    }
}

void ChannelTopics::Refold(const ServerSupport& support) {
    std::map<std::string, Entry> topics;
    for (auto& [oldKey, entry] : m_topics) {
        // The kept name is folded, not the old key, which has already lost its case. If two names
        // now fold alike, the later one in old key order stays.
        const std::string key = support.Fold(entry.channel);
        topics.insert_or_assign(key, std::move(entry));
    }
    m_topics = std::move(topics);
}

} // namespace irc
