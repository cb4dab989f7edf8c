// The chat side of one connection: what the server supports, the member lists, and what
// each received line shows where. The windows hand it every line and draw what it says.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "AddressedQuestion.h"
#include "ChannelTopics.h"
#include "EventText.h"
#include "IrcMessage.h"
#include "MemberLists.h"
#include "ServerSupport.h"
#include "TextEncoding.h"

namespace irc {

// A NICK: a private window of the old nick follows it to the new one.
struct Renamed {
    std::string from;
    std::string to;
};

struct TakenLine {
    TextEncoding encoding = TextEncoding::Gbk; // how the line, and so every text, is read
    std::vector<ShownEvent> shown;             // in order
    std::vector<std::string> listsChanged;     // channels whose member list is new
    std::optional<Renamed> renamed;            // a NICK of anyone, one's own included
    // A message addressed to the own nickname: a question for the answer bot. The question
    // is in the line's encoding.
    std::optional<AnswerRequest> question;
    bool namesReply = false; // a 353 or 366: an answer to a request, no traffic of its own
    std::vector<std::string> topicsChanged; // joined channels whose topic is new
};

class ChatState {
public:
    // One received message (its line's CR LF may be there). ownNick is the nickname in use
    // when it arrived. The texts are worked out before the member lists change, so a QUIT
    // is shown in the channels the nick was in.
    TakenLine Take(const IrcMessage& message, std::string_view ownNick);

    // The user asked for the names of channel (/names): when its reply ends, the members
    // are also listed in words in its window.
    void AskedForNames(std::string_view channel);

    const ServerSupport& Support() const { return m_support; }
    const MemberLists& Lists() const { return m_lists; }
    // The topic of a joined channel as its bytes came; empty when it has none.
    std::string Topic(std::string_view channel) const { return m_topics.Topic(channel, m_support); }
    // A new connection: the server may support other things, no channel is joined.
    void Reset();

private:
    void ListMembersIfAsked(const IrcMessage& message, TakenLine& taken);

    ServerSupport m_support;
    MemberLists m_lists;
    ChannelTopics m_topics;
    std::vector<std::string> m_namesAsked; // channels, as asked
};

} // namespace irc
