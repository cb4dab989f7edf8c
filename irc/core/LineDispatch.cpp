#include "LineDispatch.h"

#include "AddressedQuestion.h"
#include "ChannelName.h"
#include "DisplayLines.h"
#include "IrcLineParser.h"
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
        return ReceivedLine(fields.nick, fields.text);
    }
    if (fields.command == "JOIN") {
        return JoinNotice(fields.nick, fields.text);
    }
    if (fields.command == "QUIT") {
        return QuitNotice(fields.nick, fields.text);
    }
    return {};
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
        std::optional<std::string> question = AddressedQuestion(fields.text, context.ownNick);
        std::string replyTarget = IsChannelName(fields.target) ? fields.target : fields.nick;
        if (question && !replyTarget.empty()) {
            decision.answer = AnswerRequest{std::move(*question), std::move(replyTarget)};
        }
    }
    return decision;
}

} // namespace irc
