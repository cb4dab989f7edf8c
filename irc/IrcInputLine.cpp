// What a line ended by Enter in the server or a channel window does: the JOIN command joins a
// channel, every other command is dropped, and any other line is a message to the channel of
// the active channel window.
#include "IrcSession.h"

#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "DisplayLines.h"
#include "Gbk.h"
#include "InputCommand.h"

namespace {

// Shown in a channel window for a message that cannot go out: on a line of its own.
void ShowNotConnected(CIRCRView& view) {
    const QString shown = view.m_wndOutput->toPlainText();
    std::string notice = shown.isEmpty() || shown.endsWith(u'\n') ? std::string() : "\r\n";
    notice += platform::ToGbk(QStringLiteral("未连接到服务器。")) + "\r\n";
    view.AppendText(notice);
}

} // namespace

void IrcSession::HandleInputLine(const std::string& line) {
    const irc::InputCommand command = irc::ParseInputLine(line);
    switch (command.kind) {
    case irc::InputCommand::Join:
        JoinChannel(command.argument);
        return;
    case irc::InputCommand::Dropped:
        return;
    case irc::InputCommand::Message:
        break;
    }

    // The message goes to whichever channel window is active; from the server window (or
    // any other) it is neither sent nor shown.
    CIRCRView* view = ActiveChannelWindow();
    if (!view)
        return;
    if (!m_pIRCSocket) {
        ShowNotConnected(*view);
        return;
    }
    SendChannelText(view->m_strChannel, line);
    // The own nickname comes from the server window (empty when it has gone).
    const CIRCView* server = ServerView();
    view->AppendText(
        irc::WithLineEnd(irc::OwnLine(server ? server->m_strNick : std::string(), line)));
}
