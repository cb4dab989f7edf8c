// The main frame's IRC operations. Every line goes out on the server window's socket, queued;
// with no connection (m_pIRCSocket null) they do nothing.
#include "CMainFrame.h"

#include "CIRCSocket.h"
#include "CIRCView.h"
#include "Gbk.h"
#include "OutgoingLines.h"

void CMainFrame::SendChannelText(const std::string& target, const std::string& text) {
    if (!m_pIRCSocket)
        return;
    // A long text goes as several lines, none over the server's 512 bytes. Only the text is
    // ever shortened: a target that leaves no room for any text gets nothing.
    const std::vector<std::string> lines = irc::BuildChannelTextLines(target, text);
    if (lines.empty() && m_pIRCSocket->m_pView) {
        m_pIRCSocket->m_pView->AppendColoredText(
            platform::ToGbk(QStringLiteral("名称过长或含有换行，未向其发送：")) + target + "\r\n");
    }
    for (const std::string& line : lines)
        m_pIRCSocket->Send(line);
}

void CMainFrame::AppendCRLF(std::string& line) {
    irc::AppendCRLF(line);
}
