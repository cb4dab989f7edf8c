// What a chat window shows for one received message, in words, and in which window.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "IrcMessage.h"
#include "MemberLists.h"
#include "ServerSupport.h"
#include "TextEncoding.h"

namespace irc {

struct ShownEvent {
    enum Place {
        ServerWindow,        // the server window
        ChannelWindow,       // the window of channel `window`
        PrivateWindow,       // the private window of nick `window` (opened for it when not open)
        PrivateWindowIfOpen, // the private window of nick `window`, only when it is open
        ReplyWindow,         // a WHOIS reply about nick `window`: where the /whois was typed
        TargetWindow, // an error naming channel or nick `window`: its window, else the active
    } place = ServerWindow;
    std::string window; // the channel or nick; empty for the server window
    // One line: no CR or LF. Its formatting codes are kept for the pane to show or strip
    // (StripControlCodes gives the plain text).
    std::string text;
    bool said = false; // someone else's message (PRIVMSG, NOTICE, ACTION): it may want the user
};

// The lines shown for message, which arrived while the own nickname was ownNick. The texts are
// in encoding (the encoding the line was read in: remote parts are taken over unchanged, the
// fixed words are written in it). lists must be the member lists before the message changes
// them: a QUIT or NICK is shown in every channel the nick was in, and in the private window
// with that nick if one is open (the own QUIT or NICK only in the channels, and a rename also
// in the server window).
// - PRIVMSG: " <nick>>> text" in the channel window, or in the sender's private window when
//   sent to the own nick; "* nick action" for a CTCP ACTION; other CTCP requests are named in
//   the server window.
// - NOTICE: "-nick- text" in the channel window for a channel, else in the server window.
// - A message or notice from another user (not a server, not the own nick) is "said".
// - JOIN, PART, QUIT, NICK, KICK, TOPIC, channel MODE, INVITE: in words; a reason in
//   parentheses after the words, left out when empty.
// - 332 and 333 (the topic on join) and 331: in the channel window.
// - 353 and 366 of a joined channel: nothing (they refill its member list); of another
//   channel, raw in the server window.
// - The welcome (001-005, 250-266, MOTD): its text in the server window, without the
//   ":server 00N nick" before it; WHOIS replies and errors that name a target in words, for
//   the window of the /whois or of that target (irc::DescribeNumeric).
// - PING, PONG: nothing. Every other line, other numeric replies included, and a line of the
//   kinds above that names no channel where it should: its raw text in the server window.
std::vector<ShownEvent> DescribeMessage(const IrcMessage& message, std::string_view ownNick,
                                        const ServerSupport& support, const MemberLists& lists,
                                        TextEncoding encoding);

// A 333 reply's time (seconds since 1970) as local "YYYY-MM-DD HH:MM"; an unreadable time
// is shown as it came.
std::string TopicTime(std::string_view seconds);

} // namespace irc
