#include "JoinReply.h"

#include "IrcMessage.h"
#include "core/Text.h"

#include <algorithm>

namespace irc {
namespace {

bool SameNick(std::string_view a, std::string_view b) {
    return ornex::text::EqualsAsciiNoCase(a, b);
}

} // namespace

bool IsJoinReplyLine(std::string_view line, std::string_view ownNick) {
    if (line.empty() || line.front() != ':')
        return false;
    const IrcMessage message = SplitIrcMessage(line);
    if (message.command == "JOIN")
        return SameNick(message.prefix.substr(0, message.prefix.find('!')), ownNick);
    static constexpr std::string_view kReplies[] = {"331", "332", "333", "353", "366", "403", "405",
                                                    "471", "473", "474", "475", "476", "477"};
    return std::find(std::begin(kReplies), std::end(kReplies), message.command) !=
           std::end(kReplies);
}

} // namespace irc
