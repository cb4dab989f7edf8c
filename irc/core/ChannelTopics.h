// The topic of each joined channel, as the server tells it: the 332 that follows a join (or
// answers a TOPIC query), 331 when there is none, and TOPIC when someone changes it.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "IrcMessage.h"
#include "MemberLists.h"
#include "ServerSupport.h"

namespace irc {

class ChannelTopics {
public:
    // Takes in one received message, after the member lists have taken it (a channel is
    // known once its own JOIN came). Returns the joined channels whose topic changed, as the
    // message names them. A join of one's own starts the channel without a topic; a channel
    // left is forgotten. The topic is kept as its bytes came, in the line's encoding.
    std::vector<std::string> Apply(const IrcMessage& message, std::string_view ownNick,
                                   const MemberLists& lists, const ServerSupport& support);

    // The topic of a joined channel; empty when it has none or the channel is not joined.
    std::string Topic(std::string_view channel, const ServerSupport& support) const;

    // Files every channel again under the server's case rules, after they changed.
    void Refold(const ServerSupport& support);
    void Clear() { m_topics.clear(); }

private:
    struct Entry {
        std::string channel; // as named
        std::string topic;
    };
    // Forgets the channels that are no longer joined.
    void Prune(const MemberLists& lists, const ServerSupport& support);

    std::map<std::string, Entry> m_topics; // by folded channel name
};

} // namespace irc
