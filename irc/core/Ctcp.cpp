/*
 * Recognises CTCP messages in received lines and writes the answers to them. ParseCtcp splits the
 * text into command and argument and sorts the command into a kind; CtcpReplyLine takes that
 * result and builds a complete NOTICE line, or nothing when no answer is due. ActionDisplay serves
 * the ACTION kind, which is shown and not answered. No state is kept between calls.
 */
#include "Ctcp.h"

#include "core/Codec.h"
#include "core/Limits.h"
#include "core/Text.h"

namespace irc {
namespace {

constexpr char kDelimiter = '\x01';

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return ornex::text::EqualsAsciiNoCase(a, b);
}

CtcpMessage::Kind KindOf(std::string_view command) {
    struct Known {
        std::string_view name;
        CtcpMessage::Kind kind;
    };
    // The same names as in kCtcpClientInfoText. A new request needs an entry in both, and a case
    // in CtcpReplyLine if it is to be answered.
    static constexpr Known kKnown[] = {{"VERSION", CtcpMessage::Version},
                                       {"PING", CtcpMessage::Ping},
                                       {"TIME", CtcpMessage::Time},
                                       {"CLIENTINFO", CtcpMessage::ClientInfo},
                                       {"ACTION", CtcpMessage::Action}};
    for (const Known& known : kKnown) {
        if (EqualsNoCase(command, known.name)) {
            return known.kind;
        }
    }
    return CtcpMessage::Other;
}

// A reply argument must not end the CTCP early or break the line.
std::string Cleaned(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != kDelimiter && c != '\r' && c != '\n' && c != '\0') {
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<CtcpMessage> ParseCtcp(const IrcMessage& message) {
    const bool notice = message.command == "NOTICE";
    if ((!notice && message.command != "PRIVMSG") || message.params.size() < 2) {
        return std::nullopt;
    }
    std::string_view text = message.params.back();
    if (text.empty() || text.front() != kDelimiter) {
        return std::nullopt;
    }
    text.remove_prefix(1);
    // Without a closing 0x01, find gives npos and substr keeps everything to the end. With one,
    // whatever follows it is dropped.
    text = text.substr(0, text.find(kDelimiter));
    const std::size_t space = text.find(' ');
    CtcpMessage ctcp;
    ctcp.command = std::string(text.substr(0, space));
    if (space != std::string_view::npos) {
        ctcp.argument = std::string(text.substr(space + 1));
    }
    ctcp.kind = KindOf(ctcp.command);
    ctcp.inNotice = notice;
    // A text such as 0x01 0x01 still counts as a CTCP message, but one of no known kind, so it
    // gets no answer.
    if (ctcp.command.empty()) {
        ctcp.kind = CtcpMessage::Other;
    }
    return ctcp;
}

std::optional<std::string> CtcpReplyLine(std::string_view nick, const CtcpMessage& request,
                                         std::string_view localTime) {
    // Leaving notices unanswered keeps two clients from replying to each other without end. The
    // nick becomes the target of the reply, so characters that would split or end that parameter
    // are refused; the explicit length 8 is what keeps the NUL in the searched set.
    if (request.inNotice || nick.empty() ||
        nick.find_first_of(std::string_view(" ,:\x01\r\n\0", 8)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::string body;
    switch (request.kind) {
    case CtcpMessage::Version:
        body = std::string("VERSION ") + kCtcpVersionText;
        break;
    case CtcpMessage::Ping:
        body = "PING " + Cleaned(request.argument);
        break;
    case CtcpMessage::Time:
        body = "TIME " + Cleaned(localTime);
        break;
    case CtcpMessage::ClientInfo:
        body = std::string("CLIENTINFO ") + kCtcpClientInfoText;
        break;
    default:
        return std::nullopt;
    }
    const std::string head = "NOTICE " + std::string(nick) + " :\x01";
    const std::string tail = "\x01\r\n";
    // Checked before the subtraction below, which is unsigned and would wrap. For nick "bob" the
    // head takes 13 bytes and the tail 3, so the body may use the limit less 16.
    if (head.size() + tail.size() >= ornex::limits::kIrcLineBytes) {
        return std::nullopt;
    }
    const std::size_t room = ornex::limits::kIrcLineBytes - head.size() - tail.size();
    // Only the body is shortened, so the closing 0x01 and the line end survive a long argument.
    body.resize(ornex::text::GbkPrefixLength(body, room));
    return head + body + tail;
}

// The kind is not checked here; the caller must pass an ACTION.
std::string ActionDisplay(std::string_view nick, const CtcpMessage& action) {
    return "* " + std::string(nick) + " " + action.argument;
}

} // namespace irc
