// The answer bot's trigger: a message addressed to the own nickname.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "CaseMapping.h"
#include "IrcMessage.h"

namespace irc {

// True for the bytes that may continue a nickname: ASCII letters and digits and - [ ] \ ` ^ { } _ |
bool IsNickByte(char c);

// True for the bytes that may end the nickname that addresses a message: ",", ":" or a space.
bool IsAddressEnd(char c);

// The question of a message text addressed to ownNick: the text begins with ownNick, the same
// name under the server's case rules ("ORNEX" and "ornex" alike), and an address end follows
// it. The question is everything after the nickname, unchanged: with "me", "Me,what is x?\r\n"
// asks ",what is x?\r\n"; "memory", "me!" and "me" alone ask nothing. An empty ownNick is
// never addressed.
std::optional<std::string> AddressedQuestion(std::string_view text, std::string_view ownNick,
                                             CaseMapping mapping = CaseMapping::Rfc1459);

// A question for the answer bot and where its answer goes.
struct AnswerRequest {
    std::string question;    // the text after the own nickname, line end included
    std::string replyTarget; // the channel for a channel message, the sender for a private one
    std::string asker;       // the sender, folded by the server's case rules
};

// The request of a PRIVMSG (with a sender, a target and a text) whose text is addressed to
// ownNick; nothing for any other message.
std::optional<AnswerRequest> AddressedRequest(const IrcMessage& message, std::string_view ownNick,
                                              CaseMapping mapping);

} // namespace irc
