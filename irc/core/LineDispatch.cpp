#include "LineDispatch.h"

#include "AddressedQuestion.h"
#include "ChannelName.h"
#include "ControlCodes.h"
#include "DisplayLines.h"
#include "IrcLineParser.h"
#include "IrcMessage.h"
#include "NamesReply.h"
#include "OutgoingLines.h"
#include "Ping.h"

namespace irc {
namespace {

std::string_view WithoutLineEnd(std::string_view text) {
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    return text;
}

// The display line of a line shown in a channel window; empty for commands that show nothing.
std::string ChannelDisplay(const IrcFields& fields) {
    if (fields.command == "PRIVMSG") {
        return ReceivedLine(fields.nick, StripControlCodes(fields.text));
    }
    if (fields.command == "JOIN") {
        return JoinNotice(fields.nick, fields.text);
    }
    if (fields.command == "QUIT") {
        return QuitNotice(fields.nick, fields.text);
    }
    return {};
}

// Where the answer to a PRIVMSG goes, uncut: its channel, or for a private message the
// sender's nickname (the prefix up to "!").
std::string ReplyTarget(std::string_view line) {
    const IrcMessage message = SplitIrcMessage(line);
    if (message.params.empty())
        return {};
    const std::string_view target = message.params.front();
    if (IsChannelName(target))
        return std::string(target);
    return std::string(message.prefix.substr(0, message.prefix.find('!')));
}

} // namespace

std::optional<int> FindChannelWindow(std::string_view channel,
                                     const std::vector<ChannelWindowRef>& windows) {
    for (const ChannelWindowRef& window : windows) {
        if (SameChannel(window.channel, channel)) {
            return window.id;
        }
    }
    return std::nullopt;
}

LineDecision DecideLine(std::string_view line, const DispatchContext& context) {
    LineDecision decision;
    if (IsPingLine(line)) {
        decision.kind = LineDecision::Ping;
        return decision;
    }
    if (line.empty() || line.front() != ':') {
        return decision;
    }

    IrcFields fields;
    ParseIRCLine(line, fields);
    if (IsNamesReply(fields)) {
        decision.kind = LineDecision::NamesReply;
        return decision;
    }

    std::optional<int> window;
    if (fields.command == "PRIVMSG") {
        window = FindChannelWindow(fields.target, context.channelWindows);
    } else if (fields.command == "JOIN") {
        window = FindChannelWindow(WithoutLineEnd(fields.text), context.channelWindows);
    }
    if (!window && context.burstChannelView) {
        window = context.burstChannelView->id;
    }
    if (!window) {
        decision.kind = LineDecision::Show;
        decision.place = LineDecision::ServerWindow;
        decision.display = std::string(line);
        return decision;
    }

    decision.display = ChannelDisplay(fields);
    if (decision.display.empty()) {
        return decision;
    }
    decision.kind = LineDecision::Show;
    decision.place = LineDecision::ChannelWindow;
    decision.windowId = *window;

    if (fields.command == "PRIVMSG" && context.answerQuestions) {
        std::optional<std::string> question =
            AddressedQuestion(fields.text, context.ownNick, context.caseMapping);
        // The answer goes to the whole name: the shown fields are cut to their buffers, and a
        // cut name would be another channel or person.
        std::string replyTarget = ReplyTarget(line);
        if (question && !replyTarget.empty()) {
            decision.answer = AnswerRequest{std::move(*question), std::move(replyTarget), {}};
        }
    }
    return decision;
}

} // namespace irc
