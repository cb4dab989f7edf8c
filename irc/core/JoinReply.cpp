/*
 * Classifies one split message by its command and picks the parameter that holds the channel. The
 * position differs by command: first for JOIN, second for most numerics, next to last for 353.
 * Every candidate passes through Named, so a reply other than None carries a name that
 * IsChannelName accepted. The result holds views, so it must not outlive the line's bytes.
 */
#include "JoinReply.h"

#include "ChannelName.h"
#include "IrcMessage.h"
#include "core/Text.h"

#include <algorithm>
#include <iterator>

namespace irc {
namespace {

bool SameNick(std::string_view a, std::string_view b) {
    return ornex::text::EqualsAsciiNoCase(a, b);
}

bool OneOf(std::string_view command, std::initializer_list<std::string_view> commands) {
    return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// A missing parameter reads as empty, so short lines need no size check at each call.
std::string_view Param(const IrcMessage& message, std::size_t index) {
    return index < message.params.size() ? message.params[index] : std::string_view{};
}

JoinReply Named(JoinReply::Kind kind, std::string_view channel) {
    if (!IsChannelName(channel))
        return {};
    return {kind, channel, {}};
}

} // namespace

JoinReply ReadJoinReply(const IrcMessage& message, std::string_view ownNick) {
    if (message.prefix.empty())
        return {};
    const std::string_view command = message.command;
    if (command == "JOIN") {
        // From "ann!u@host" this compares "ann"; without a "!" the whole prefix is compared.
        if (!SameNick(message.prefix.substr(0, message.prefix.find('!')), ownNick))
            return {};
        return Named(JoinReply::Joined, Param(message, 0));
    }
    // "<own nick> <channel> ...": the topic, its setter, the end of the names, the refusals.
    if (OneOf(command, {"331", "332", "333", "366"}))
        return Named(JoinReply::Detail, Param(message, 1));
    if (OneOf(command,
              {"403", "405", "437", "471", "473", "474", "475", "476", "477", "479", "489", "520"}))
        return Named(JoinReply::Refused, Param(message, 1));
    // "<own nick> <channel> <other channel> :Forwarding to another channel".
    if (command == "470") {
        const std::string_view to = Param(message, 2);
        if (!IsChannelName(to))
            return {};
        // Both names must be channels. If the requested one is not, Named gives None and
        // forwardedTo stays empty.
        JoinReply reply = Named(JoinReply::Forwarded, Param(message, 1));
        if (reply.kind == JoinReply::Forwarded)
            reply.forwardedTo = to;
        return reply;
    }
    // "<own nick> <kind> <channel> :names"; some servers leave the kind out.
    if (command == "353" && message.params.size() >= 3)
        return Named(JoinReply::Detail, message.params[message.params.size() - 2]);
    return {};
}

} // namespace irc
