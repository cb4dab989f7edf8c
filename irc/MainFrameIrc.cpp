// The main frame's IRC operations.
#include "CMainFrame.h"

void CMainFrame::JoinChannel(const std::string& channel) { (void)channel; }
void CMainFrame::SendNames(const std::string& channel) { (void)channel; }
void CMainFrame::SendChannelText(const std::string& target, const std::string& text) {
    (void)target, (void)text;
}
void CMainFrame::SendPong(const std::string& data) { (void)data; }
void CMainFrame::AppendCRLF(std::string& line) { line += "\r\n"; }
