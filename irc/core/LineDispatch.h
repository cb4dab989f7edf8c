// What the server window does with one complete received line: the dispatcher's decision,
// free of windows and sockets. Windows are named by ids that the window layer hands out.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaseMapping.h"

namespace irc {

// An open channel window and the channel it keeps (m_strChannel, leading space and all).
struct ChannelWindowRef {
    int id = 0;
    std::string_view channel;
};

struct DispatchContext {
    std::string_view ownNick;
    // V, the view that was active when the burst began, if it is a channel view and still open.
    std::optional<ChannelWindowRef> burstChannelView;
    std::vector<ChannelWindowRef> channelWindows; // every open channel window
    bool answerQuestions = true;                  // the bot switch ("开启ORNEX")
    // The server's case rules, under which a message is addressed to ownNick.
    CaseMapping caseMapping = CaseMapping::Rfc1459;
};

// A question for the answer worker and where its answer goes.
struct AnswerRequest {
    std::string question;    // the text after the own nickname, line end included
    std::string replyTarget; // the channel for a channel message, the sender for a private one
    std::string asker;       // the sender, folded by the server's case rules
};

struct LineDecision {
    enum Kind {
        Show,       // append display to the place below
        Ping,       // a PING: answered where it was framed; nothing to show
        NamesReply, // a 353 or 366 line: hand it to the names gatherers, show nothing
        Ignore,     // nothing to do
    } kind = Ignore;
    enum Place { ChannelWindow, ServerWindow } place = ServerWindow; // Show only
    int windowId = 0;    // Show in a ChannelWindow: its id
    std::string display; // Show: the display line, or the raw line for the server window (blue)
    std::optional<AnswerRequest> answer; // Show: launch an answer worker with this
};

// Id of the first channel window whose channel is channel (SameChannel), if any.
std::optional<int> FindChannelWindow(std::string_view channel,
                                     const std::vector<ChannelWindowRef>& windows);

// Classifies one line and decides where it goes:
// - a line beginning with ":" that is a names reply (353, 366) goes to the names gatherers;
// - any other line beginning with ":" is shown. A PRIVMSG or JOIN whose channel has an open
//   channel window is shown there, whichever window is active. Anything else goes to V when V
//   is a channel view (PRIVMSG " <nick>>> text", JOIN "nick  加入text", QUIT "nick  退出频道\n",
//   other commands nothing), else raw to the server window. A PRIVMSG text is shown without
//   its control codes (colours, bold and the like: StripControlCodes);
// - a PING (IsPingLine) is left alone: it was answered where its line was framed;
// - every other line is ignored.
// An addressed PRIVMSG (AddressedQuestion) that is shown in a channel window is answered when
// the bot switch is on; one that goes raw to the server window is not.
LineDecision DecideLine(std::string_view line, const DispatchContext& context);

} // namespace irc
