// What the input line does with a line ended by Enter in the server or a channel window: the
// JOIN command joins a channel, every other command is dropped, and any other line is a
// message to the channel of the active channel window.
#include "CInputEdit.h"

#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "DisplayLines.h"
#include "Gbk.h"
#include "InputCommand.h"

namespace {

// The own nickname, from the server window (empty when it has gone).
std::string OwnNick(const CMainFrame& frame) {
    auto* server = frame.m_pServerFrame
                       ? qobject_cast<CIRCView*>(frame.m_pServerFrame->GetActiveView())
                       : nullptr;
    return server ? server->m_strNick : std::string();
}

// Shown in a channel window for a message that cannot go out: on a line of its own.
void ShowNotConnected(CIRCRView& view) {
    const QString shown = view.m_wndOutput->toPlainText();
    std::string notice = shown.isEmpty() || shown.endsWith(u'\n') ? std::string() : "\r\n";
    notice += platform::ToGbk(QStringLiteral("未连接到服务器。")) + "\r\n";
    view.AppendText(notice);
}

} // namespace

void CInputEdit::HandleInputLine(const std::string& line) {
    CMainFrame* frame = AfxGetMainFrame();
    if (!frame)
        return;
    const irc::InputCommand command = irc::ParseInputLine(line);
    switch (command.kind) {
    case irc::InputCommand::Join:
        frame->JoinChannel(command.argument);
        return;
    case irc::InputCommand::Dropped:
        return;
    case irc::InputCommand::Message:
        break;
    }

    // The message goes to whichever channel window is active; from the server window (or
    // any other) it is neither sent nor shown.
    auto* view = qobject_cast<CIRCRView*>(frame->GetActiveView());
    if (!view)
        return;
    if (!frame->m_pIRCSocket) {
        ShowNotConnected(*view);
        return;
    }
    frame->SendChannelText(view->m_strChannel, line);
    view->AppendText(irc::OwnLine(OwnNick(*frame), line));
}
