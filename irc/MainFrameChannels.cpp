// The main frame's channel operations: joining a channel and asking for its members. Neither
// waits for the server; the replies are taken up by the server window's dispatcher.
#include "CMainFrame.h"

#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CTheChildFrame.h"
#include "IrcDispatcher.h"
#include "OutgoingLines.h"

void CMainFrame::JoinChannel(const std::string& channel) {
    if (!m_pIRCSocket)
        return;
    CIRCSocket* socket = m_pIRCSocket;
    OpenChannelWindow();
    auto* view =
        m_pChannelFrame ? qobject_cast<CIRCRView*>(m_pChannelFrame->GetActiveView()) : nullptr;
    if (!view)
        return;
    view->m_strChannel = channel;
    // A JOIN line that does not fit its buffer is not sent; then no reply is due either.
    std::optional<std::string> line = irc::BuildJoinLine(channel);
    if (!line)
        return;
    socket->Send(*line);
    // The next read is the server's reply: shown raw in the new window, then the names
    // request and, once its reply is in, the greeting.
    if (IrcDispatcher* dispatcher = IrcDispatcher::ForView(socket->m_pView))
        dispatcher->ExpectJoinReply(view);
}

void CMainFrame::SendNames(const std::string& channel) {
    if (!m_pIRCSocket)
        return;
    if (auto line = irc::BuildNamesLine(channel))
        m_pIRCSocket->Send(*line);
}
