/*
 * Decides whether a message is a question to the own nick and where its answer goes.
 * AddressedRequest picks out channel and private messages, lets AddressedQuestion test how the
 * text begins, and builds the request from the rest.
 */
#include "AddressedQuestion.h"

#include "ChannelName.h"

namespace irc {

bool IsNickByte(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
        return true;
    }
    return std::string_view("-[]\\`^{}_|").find(c) != std::string_view::npos;
}

bool IsAddressEnd(char c) {
    return c == ',' || c == ':' || c == ' ';
}

std::optional<std::string> AddressedQuestion(std::string_view text, std::string_view ownNick,
                                             CaseMapping mapping) {
    // The size test comes first because the last one reads the byte after the nick: "me" alone has
    // none.
    if (ownNick.empty() || text.size() <= ownNick.size() ||
        !SameName(text.substr(0, ownNick.size()), ownNick, mapping) ||
        !IsAddressEnd(text[ownNick.size()])) {
        return std::nullopt;
    }
    return std::string(text.substr(ownNick.size()));
}

std::optional<AnswerRequest> AddressedRequest(const IrcMessage& message, std::string_view ownNick,
                                              CaseMapping mapping) {
    if (message.command != "PRIVMSG" || message.params.size() < 2 || message.prefix.empty())
        return std::nullopt;
    const std::string_view target = message.params[0];
    std::optional<std::string> question = AddressedQuestion(
        std::string(message.params[1]) + std::string(message.lineEnd), ownNick, mapping);
    if (!question)
        return std::nullopt;
    // Without a "!" find gives npos and the whole prefix is the sender.
    const std::string_view sender = message.prefix.substr(0, message.prefix.find('!'));
    // The target keeps the sender's spelling; asker is folded, so "Joe" and "joe" count as one.
    return AnswerRequest{std::move(*question), std::string(IsChannelName(target) ? target : sender),
                         FoldCase(sender, mapping)};
}

} // namespace irc
