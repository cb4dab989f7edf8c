/*
 * Runs each received message through the server's settings, the member lists and the channel
 * topics, and gathers what the windows need in one TakenLine. Take does this in a fixed order,
 * because the later steps read state that the earlier ones have just updated. A request noted by
 * AskedForNames stays pending until the 366 for that channel uses it up.
 */
#include "ChatState.h"

#include "ChannelName.h"
#include "ChatTexts.h"
#include "IrcMessage.h"

#include <algorithm>

namespace irc {

TakenLine ChatState::Take(const IrcMessage& message, std::string_view ownNick) {
    TakenLine taken;
    taken.encoding = IncomingEncoding(message.untagged);
    taken.namesReply =
        !message.prefix.empty() && (message.command == "353" || message.command == "366");
    const CaseMapping before = m_support.Mapping();
    m_support.Apply(message);
    // The lists and topics depend on the server's case rules, so they are refolded before this
    // same message is looked up in them.
    if (m_support.Mapping() != before) {
        m_lists.Refold(m_support);
        m_topics.Refold(m_support);
    }
    taken.shown = DescribeMessage(message, ownNick, m_support, m_lists, taken.encoding);
    taken.listsChanged = m_lists.Apply(message, ownNick, m_support);
    // Runs after m_lists.Apply, so the topics see the membership as this message leaves it.
    taken.topicsChanged = m_topics.Apply(message, ownNick, m_lists, m_support);
    ListMembersIfAsked(message, taken);
    // A prefix without '!' is taken whole, since find then returns npos.
    const std::string_view nick = message.prefix.substr(0, message.prefix.find('!'));
    if (message.command == "NICK" && !nick.empty() && !message.params.empty() &&
        !message.params[0].empty()) {
        taken.renamed = Renamed{std::string(nick), std::string(message.params[0])};
    }
    taken.question = AddressedRequest(message, ownNick, m_support.Mapping());
    return taken;
}

void ChatState::AskedForNames(std::string_view channel) {
    if (!channel.empty())
        m_namesAsked.emplace_back(channel);
}

void ChatState::ListMembersIfAsked(const IrcMessage& message, TakenLine& taken) {
    if (message.command != "366" || message.params.size() < 2)
        return;
    // In a 366 the first parameter is the client's own nickname and the second the channel.
    const std::string_view channel = message.params[1];
    const auto asked =
        std::find_if(m_namesAsked.begin(), m_namesAsked.end(), [&](const std::string& name) {
            return SameChannel(name, channel, m_support.Mapping());
        });
    if (asked == m_namesAsked.end())
        return;
    // Erased before the joined check, so a reply for a channel not joined also settles its
    // request. One reply settles one entry: asking twice leaves the second waiting for the next
    // 366.
    m_namesAsked.erase(asked);
    // A channel that is not joined had its reply shown raw already.
    if (!m_lists.IsJoined(channel, m_support))
        return;
    std::vector<std::string> names = m_lists.Names(channel, m_support);
    // The list's fixed "@X" entry is not a member (a member X who is an op stays).
    const auto fixed = std::find(names.begin(), names.end(), "@X");
    if (fixed != names.end())
        names.erase(fixed);
    std::string joined;
    for (const std::string& name : names)
        joined += (joined.empty() ? "" : " ") + name;
    taken.shown.push_back(ShownEvent{
        ShownEvent::ChannelWindow, std::string(channel),
        Text(ChatText::Members, taken.encoding, {channel, std::to_string(names.size()), joined})});
}

void ChatState::Reset() {
    m_support = ServerSupport();
    m_lists.Clear();
    m_topics.Clear();
    // A request the old connection never answered would otherwise match the first reply for that
    // channel on the new one.
    m_namesAsked.clear();
}

} // namespace irc
