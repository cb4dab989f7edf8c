/*
 * Turns one received message into the lines to show and the window for each. DescribeMessage makes
 * a Describer for a single message; Describe picks a branch by command and parameters, leaving
 * PRIVMSG and NOTICE to Message. The lines pass through Show into m_shown, in the order they are
 * to appear, and that list is the result. What no branch claims is offered to DescribeNumeric and,
 * failing that, shown raw. The member lists are only read here.
 */
#include "EventText.h"

#include <algorithm>
#include <ctime>
#include <optional>

#include "ChatTexts.h"
#include "ReplyText.h"

namespace irc {
namespace {

constexpr char kCtcpDelimiter = '\x01';

// Without a '!' the whole prefix is returned, so a server's name takes the place of the nick. The
// result is a view into the prefix and lives no longer than it.
std::string_view PrefixNick(std::string_view prefix) {
    return prefix.substr(0, prefix.find('!'));
}

// A missing parameter reads as empty, so callers may ask for any index and test for empty instead
// of counting first.
std::string_view Param(const IrcMessage& message, std::size_t index) {
    return index < message.params.size() ? message.params[index] : std::string_view{};
}

// The raw line as the server window shows it: without line end.
std::string RawText(const IrcMessage& message) {
    std::string raw;
    if (!message.prefix.empty()) {
        raw.append(":").append(message.prefix).append(" ");
    }
    raw.append(message.command);
    for (std::size_t i = 0; i < message.params.size(); ++i) {
        // Only the last parameter can have been sent with a colon; putting it back keeps a
        // parameter with spaces recognisable as one.
        const bool trailing = message.hasTrailing && i + 1 == message.params.size();
        raw.append(trailing ? " :" : " ").append(message.params[i]);
    }
    return raw;
}

// A CTCP message: "\1COMMAND rest\1" (the closing byte may be missing).
struct Ctcp {
    // The views below point into the text given to ReadCtcp, which must outlive them.
    bool is = false;
    std::string_view command;
    std::string_view rest;
};

Ctcp ReadCtcp(std::string_view text) {
    Ctcp ctcp;
    if (text.empty() || text.front() != kCtcpDelimiter) {
        return ctcp;
    }
    text.remove_prefix(1);
    // A text of just 0x01 is empty by now, and back() must not be called on an empty view. For
    // 0x01 "ACTION waves" 0x01 the command becomes "ACTION" and the rest "waves".
    if (!text.empty() && text.back() == kCtcpDelimiter) {
        text.remove_suffix(1);
    }
    ctcp.is = true;
    const std::size_t space = text.find(' ');
    ctcp.command = text.substr(0, space);
    ctcp.rest = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
    return ctcp;
}

// The channel a message to target goes to, also for "@#c" (to the ops of #c); empty when
// target is no channel.
std::string_view TargetChannel(std::string_view target, const ServerSupport& support) {
    // Takes off one status symbol per turn until a channel name is left: "@#c" becomes "#c". A
    // nick such as "bob" stops the loop at once if 'b' is no status symbol, and the result is
    // empty. The channel test comes first, so a name that already is a channel loses nothing.
    while (!target.empty() && !support.IsChannel(target) &&
           support.SymbolRank(target.front()) != std::string::npos) {
        target.remove_prefix(1);
    }
    return support.IsChannel(target) ? target : std::string_view{};
}

// Good for one message and one call of Describe, which moves the collected lines out. It holds
// references and views to the caller's objects, so it must not outlive the call it was made for.
class Describer {
public:
    Describer(const IrcMessage& message, std::string_view ownNick, const ServerSupport& support,
              const MemberLists& lists, TextEncoding encoding)
        : m_message(message), m_ownNick(ownNick), m_support(support), m_lists(lists),
          m_encoding(encoding), m_nick(PrefixNick(message.prefix)) {}

    std::vector<ShownEvent> Describe();

private:
    std::string Say(ChatText text, std::initializer_list<std::string_view> arguments) const {
        return Text(text, m_encoding, arguments);
    }
    void Show(ShownEvent::Place place, std::string_view window, std::string text) {
        // A CR inside a received line (only LF ends one) must not break the shown line.
        text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
        m_shown.push_back({place, std::string(window), std::move(text)});
    }
    void InChannel(std::string_view channel, std::string text) {
        Show(ShownEvent::ChannelWindow, channel, std::move(text));
    }
    void InServer(std::string text) { Show(ShownEvent::ServerWindow, {}, std::move(text)); }
    // The names come from the member lists, so a nick missing from them gets no line in any
    // channel.
    void InChannelsOfNick(const std::string& text) {
        for (const std::string& channel : m_lists.ChannelsOf(m_nick, m_support)) {
            InChannel(channel, text);
        }
    }
    // Also where one talks with the nick alone; no window is opened just for this.
    void InWindowsOfNick(const std::string& text) {
        InChannelsOfNick(text);
        // The own nick is left out, since there is no conversation with oneself to note this in.
        if (!m_nick.empty() && !IsOwn(m_nick)) {
            Show(ShownEvent::PrivateWindowIfOpen, m_nick, text);
        }
    }
    bool IsOwn(std::string_view nick) const {
        // While the own nick is unknown (empty), nobody counts as the user, so every sender is
        // taken for someone else.
        return !m_ownNick.empty() && m_support.Same(nick, m_ownNick);
    }
    // A text with a reason in parentheses, or without when the reason is empty.
    std::string WithReason(ChatText plain, ChatText withReason,
                           std::initializer_list<std::string_view> arguments,
                           std::string_view reason) const {
        if (reason.empty()) {
            return Say(plain, arguments);
        }
        // The reason goes in as the last argument. For a PART the four are nick, channel, reason
        // and an empty one; a KICK fills all four. More than three arguments before the reason
        // would push it out in the resize.
        std::vector<std::string_view> all(arguments);
        all.push_back(reason);
        // Texts take at most four arguments.
        all.resize(4);
        // An initializer_list cannot be built from a vector, so the four elements are named one by
        // one, the unused ones being empty.
        return Say(withReason, {all[0], all[1], all[2], all[3]});
    }

    void Message(bool notice);
    // The last line shown is a message from another user.
    void MarkSaid() {
        // Marks the line added last, so this must be called right after the line is shown. The own
        // messages, when they come back from the server, stay unmarked.
        if (!m_shown.empty() && !IsOwn(m_nick)) {
            m_shown.back().said = true;
        }
    }

    const IrcMessage& m_message;
    std::string_view m_ownNick;
    const ServerSupport& m_support;
    const MemberLists& m_lists;
    TextEncoding m_encoding;
    std::string_view m_nick;
    std::vector<ShownEvent> m_shown;
};

void Describer::Message(bool notice) {
    const std::string_view target = Param(m_message, 0);
    const std::string_view text = Param(m_message, 1);
    const std::string_view channel = TargetChannel(target, m_support);
    // A server (no user part in the prefix, or no prefix) speaks in the server window.
    const bool fromServer = m_message.prefix.find('!') == std::string_view::npos;
    // A message without a prefix still needs a name in the line, so "*" stands in for it.
    const std::string_view sender = m_nick.empty() ? std::string_view("*") : m_nick;
    const Ctcp ctcp = ReadCtcp(text);

    if (notice) {
        // A CTCP reply is shown without its 0x01 bytes: 0x01 "PING 123" 0x01 reads "PING 123".
        std::string body = ctcp.is ? std::string(ctcp.command) +
                                         (ctcp.rest.empty() ? "" : " " + std::string(ctcp.rest))
                                   : std::string(text);
        std::string shown = Say(ChatText::Notice, {sender, body});
        // A server's notice goes to the server window even when sent to a channel, unlike a
        // server's PRIVMSG below, which is shown in the channel but not marked as said.
        if (!channel.empty() && !fromServer) {
            InChannel(channel, std::move(shown));
            MarkSaid();
        } else {
            InServer(std::move(shown));
        }
        return;
    }
    // Only the command is named, not its argument, and it goes to the server window even when the
    // request was sent to a channel.
    if (ctcp.is && ctcp.command != "ACTION") {
        InServer(Say(ChatText::CtcpRequest, {sender, ctcp.command}));
        return;
    }
    std::string shown = ctcp.is ? Say(ChatText::Action, {sender, ctcp.rest})
                                : " <" + std::string(sender) + ">>> " + std::string(text);
    if (!channel.empty()) {
        InChannel(channel, std::move(shown));
        if (!fromServer) {
            MarkSaid();
        }
    } else if (fromServer) {
        InServer(std::move(shown));
    } else {
        // The window is named after the sender, as the target of a private message is the user's
        // own nick.
        Show(ShownEvent::PrivateWindow, sender, std::move(shown));
        MarkSaid();
    }
}

// The first branch that fits wins. The conditions also test the parameters, so a malformed line of
// a known command, such as a JOIN without a channel, is not shown in words but falls through to
// the last branches. Branches for single numerics must stay above DescribeNumeric to be reached
// first.
std::vector<ShownEvent> Describer::Describe() {
    const std::string_view command = m_message.command;
    const std::string_view first = Param(m_message, 0);
    const std::string_view second = Param(m_message, 1);

    if (command == "PRIVMSG" && m_message.params.size() >= 2) {
        Message(false);
    } else if (command == "NOTICE" && m_message.params.size() >= 2) {
        Message(true);
    } else if (command == "JOIN" && m_support.IsChannel(first)) {
        InChannel(first, Say(ChatText::Joined, {m_nick, first}));
    } else if (command == "PART" && m_support.IsChannel(first)) {
        InChannel(first,
                  WithReason(ChatText::Left, ChatText::LeftWithReason, {m_nick, first}, second));
    } else if (command == "QUIT") {
        // QUIT names no target, so its first parameter is already the reason.
        InWindowsOfNick(WithReason(ChatText::Quit, ChatText::QuitWithReason, {m_nick}, first));
    } else if (command == "NICK" && !first.empty()) {
        const std::string shown = Say(ChatText::Renamed, {m_nick, first});
        InWindowsOfNick(shown);
        // InWindowsOfNick reaches only the channels for the own nick, so without this a rename
        // outside any channel would go unseen.
        if (IsOwn(m_nick)) {
            InServer(shown);
        }
    } else if (command == "KICK" && m_support.IsChannel(first) && !second.empty()) {
        // The parameters are channel, kicked nick and reason, while the text wants the one who
        // kicked first, then the kicked nick, then the channel.
        InChannel(first, WithReason(ChatText::Kicked, ChatText::KickedWithReason,
                                    {m_nick, second, first}, Param(m_message, 2)));
    } else if (command == "TOPIC" && m_support.IsChannel(first)) {
        InChannel(first, second.empty() ? Say(ChatText::TopicCleared, {m_nick})
                                        : Say(ChatText::TopicChanged, {m_nick, second}));
    } else if (command == "MODE" && m_support.IsChannel(first) && m_message.params.size() >= 2) {
        // Joins the mode letters with their arguments: "+o" and "bob" become "+o bob".
        std::string modes(second);
        for (std::size_t i = 2; i < m_message.params.size(); ++i) {
            modes.append(" ").append(m_message.params[i]);
        }
        InChannel(first, Say(ChatText::ModeSet, {m_nick, modes}));
    } else if (command == "INVITE" && m_message.params.size() >= 2) {
        // The first parameter is the invited nick, the second the channel.
        InServer(Say(ChatText::Invited, {m_nick, second}));
    } else if (command == "332" && m_support.IsChannel(second) && m_message.params.size() >= 3) {
        InChannel(second, Say(ChatText::TopicIs, {second, Param(m_message, 2)}));
    } else if (command == "333" && m_support.IsChannel(second) && m_message.params.size() >= 4) {
        // The setter may come as a full nick!user@host, of which only the nick is shown. The
        // string from TopicTime is a temporary that lives until the end of this statement, long
        // enough for Say to read it.
        InChannel(second, Say(ChatText::TopicSetBy,
                              {PrefixNick(Param(m_message, 2)), TopicTime(Param(m_message, 3))}));
    } else if (command == "331" && m_support.IsChannel(second)) {
        InChannel(second, Say(ChatText::NoTopic, {second}));
    } else if ((command == "353" || command == "366") && m_message.params.size() >= 3) {
        // 353 has a channel symbol before the channel and 366 has none, but in both the channel is
        // second to last. The size test above keeps the index in range.
        const std::string_view channel = m_message.params[m_message.params.size() - 2];
        if (!m_lists.IsJoined(channel, m_support)) {
            InServer(RawText(m_message));
        }
    } else if (command == "PING" || command == "PONG") {
        // Answered by the connection; nothing to show.
    } else if (const std::optional<NumericReply> reply = DescribeNumeric(m_message, m_encoding)) {
        // A reply that names no nick or channel has no window but the server's.
        switch (reply->target.empty() ? NumericReply::Welcome : reply->kind) {
        case NumericReply::Welcome:
            InServer(reply->text);
            break;
        case NumericReply::Whois:
            Show(ShownEvent::ReplyWindow, reply->target, reply->text);
            break;
        case NumericReply::TargetError:
            Show(ShownEvent::TargetWindow, reply->target, reply->text);
            break;
        }
    } else if (!command.empty()) {
        // The last resort, which keeps an unknown command from vanishing. A message without a
        // command shows nothing.
        InServer(RawText(m_message));
    }
    return std::move(m_shown);
}

} // namespace

std::vector<ShownEvent> DescribeMessage(const IrcMessage& message, std::string_view ownNick,
                                        const ServerSupport& support, const MemberLists& lists,
                                        TextEncoding encoding) {
    return Describer(message, ownNick, support, lists, encoding).Describe();
}

std::string TopicTime(std::string_view seconds) {
    // Digits only, and at most 12 of them, so std::stoll below can neither fail to read a number
    // nor overflow.
    if (seconds.empty() || seconds.size() > 12 ||
        seconds.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::string(seconds);
    }
    const std::time_t when = static_cast<std::time_t>(std::stoll(std::string(seconds)));
    std::tm local{};
    // Fills the local struct instead of the shared one std::localtime uses, so threads do not
    // disturb each other. It gives null when the time cannot be converted.
    if (!localtime_r(&when, &local)) {
        return std::string(seconds);
    }
    char buffer[32];
    // strftime returns 0 when the result does not fit. A four-digit year needs 16 characters, and
    // the largest 12-digit time, with its five-digit year, needs 17.
    const std::size_t length = std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M", &local);
    return length == 0 ? std::string(seconds) : std::string(buffer, length);
}

} // namespace irc
