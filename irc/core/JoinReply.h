// Which received lines belong to the server's reply to our JOIN, and which channel each concerns.
#pragma once

#include <string_view>

#include "IrcMessage.h"

namespace irc {

// What one received line says about a JOIN of the own nickname.
struct JoinReply {
    enum Kind {
        None,      // no part of a join reply (messages, other users' joins, PINGs, the MOTD ...)
        Joined,    // the own JOIN: the channel is joined
        Detail,    // the topic (331, 332, 333) or the names (353, 366) of a channel
        Refused,   // the server refuses the join: no such channel (403), too many channels (405),
                   // unavailable (437), full (471), invite only (473), banned (474), bad key
                   // (475), bad mask (476), registration or modes needed (477), bad name (479),
                   // TLS users only (489), operators only (520)
        Forwarded, // the server sends the join on to another channel (470): its JOIN follows
    } kind = None;
    // The channel as the line names it (a view into the line); empty for None.
    std::string_view channel;
    // Forwarded: the channel joined instead.
    std::string_view forwardedTo;
};

// Reads message, received while the own nickname was ownNick. A reply that names no channel
// where its kind puts one, and an own JOIN without a channel, are None.
JoinReply ReadJoinReply(const IrcMessage& message, std::string_view ownNick);

} // namespace irc
