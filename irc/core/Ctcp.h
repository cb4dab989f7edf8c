// Client-to-client requests inside PRIVMSG and NOTICE texts ("\x01VERSION\x01"): which ones are
// answered, and the NOTICE lines that answer them.
#pragma once

#include "IrcMessage.h"

#include <optional>
#include <string>
#include <string_view>

namespace irc {

// What VERSION is answered with.
inline constexpr const char kCtcpVersionText[] = "ORNEX 1.0";
// What CLIENTINFO is answered with: the requests this client knows.
inline constexpr const char kCtcpClientInfoText[] = "ACTION CLIENTINFO PING TIME VERSION";

struct CtcpMessage {
    enum Kind { Version, Ping, Time, ClientInfo, Action, Other } kind = Other;
    std::string command;   // as sent, e.g. "VERSION"
    std::string argument;  // after the first space, up to the closing 0x01 (or the text's end)
    bool inNotice = false; // a NOTICE carries replies, which are never answered
};

// The CTCP message of a PRIVMSG or NOTICE whose text begins with 0x01; the closing 0x01 may
// be missing, as some clients send it. nullopt for any other message. Commands are matched
// without regard to case.
std::optional<CtcpMessage> ParseCtcp(const IrcMessage& message);

// The NOTICE line (CR LF included) that answers a request from nick: VERSION, PING (its
// argument echoed), TIME (localTime, the caller's local time text) and CLIENTINFO, each only
// when asked by PRIVMSG. nullopt for ACTION, other requests, any NOTICE, and a nick that
// could not be a target. An echoed argument too long for one line is cut between GBK
// characters. Goes out through SendQueue as SendKind::CtcpReply.
std::optional<std::string> CtcpReplyLine(std::string_view nick, const CtcpMessage& request,
                                         std::string_view localTime);

// How an ACTION from nick is shown: "* nick text".
std::string ActionDisplay(std::string_view nick, const CtcpMessage& action);

} // namespace irc
