// The main frame's IRC operations. Every line goes out on the server window's socket, queued;
// with no connection (m_pIRCSocket null) they do nothing.
#include "CMainFrame.h"

#include "CIRCSocket.h"
#include "OutgoingLines.h"

void CMainFrame::SendChannelText(const std::string& target, const std::string& text) {
    if (!m_pIRCSocket)
        return;
    // A long text goes as several lines, none over the server's 512 bytes.
    for (const std::string& line : irc::BuildChannelTextLines(target, text))
        m_pIRCSocket->Send(line);
}

void CMainFrame::AppendCRLF(std::string& line) {
    irc::AppendCRLF(line);
}
