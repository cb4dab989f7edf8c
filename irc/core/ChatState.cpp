#include "ChatState.h"

#include "IrcMessage.h"

namespace irc {

TakenLine ChatState::Take(std::string_view line, std::string_view ownNick) {
    TakenLine taken;
    taken.encoding = IncomingEncoding(line);
    const IrcMessage message = SplitIrcMessage(line);
    const CaseMapping before = m_support.Mapping();
    m_support.Apply(message);
    if (m_support.Mapping() != before) {
        m_lists.Refold(m_support);
    }
    taken.shown = DescribeMessage(message, ownNick, m_support, m_lists, taken.encoding);
    taken.listsChanged = m_lists.Apply(message, ownNick, m_support);
    const std::string_view nick = message.prefix.substr(0, message.prefix.find('!'));
    if (message.command == "NICK" && !nick.empty() && !message.params.empty() &&
        !message.params[0].empty()) {
        taken.renamed = Renamed{std::string(nick), std::string(message.params[0])};
    }
    return taken;
}

void ChatState::Reset() {
    m_support = ServerSupport();
    m_lists.Clear();
}

} // namespace irc
