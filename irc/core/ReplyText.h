// What a numeric reply says to the user, in words, and which window it belongs to: the
// server's welcome stays in the server window without its ":server 00N nick" prefix, a WHOIS
// reply goes where the /whois was typed, an error that names a channel or nick goes to that
// target's window.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "IrcMessage.h"
#include "TextEncoding.h"

namespace irc {

struct NumericReply {
    enum Kind {
        Welcome,     // 001-005, 250-266, the message of the day: the server window
        Whois,       // a WHOIS reply about `target` (a nick)
        TargetError, // an error about `target` (a channel or nick)
    } kind = Welcome;
    std::string target; // the nick or channel; empty for Welcome
    std::string text;   // one line, no line end; fixed words in the encoding asked for
};

// The reply for message when it is one of the numerics above; nullopt for every other line
// (and for a numeric too short to name what it should). Remote parts are taken over as they
// came; the fixed words are written in encoding.
std::optional<NumericReply> DescribeNumeric(const IrcMessage& message, TextEncoding encoding);

// A duration in seconds in words ("1天2小时3分4秒", the larger units only when not zero);
// an unreadable one as it came.
std::string IdleTime(std::string_view seconds, TextEncoding encoding);

} // namespace irc
