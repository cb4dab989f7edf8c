// Which received lines belong to the server's reply to our JOIN.
#pragma once

#include <string_view>

namespace irc {

// True for a line of the reply to a JOIN of ownNick: its own JOIN, the topic (331, 332, 333),
// the names reply (353, 366), or a refusal to join (403, 405, 471, 473, 474, 475, 476, 477).
// Other lines that came in the same read (messages, other users' joins, PINGs) are not.
bool IsJoinReplyLine(std::string_view line, std::string_view ownNick);

} // namespace irc
