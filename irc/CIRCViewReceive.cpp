// CIRCView::OnSocketReceive: what the server window does with the lines it receives after
// the server's first reply. For now every line is shown raw, in blue, and a PING is answered
// so that the connection stays up.
#include "CIRCView.h"

#include "CMainFrame.h"

void CIRCView::OnSocketReceive(const std::vector<std::string>& lines) {
    CMainFrame* frame = AfxGetMainFrame();
    for (const std::string& line : lines) {
        if (line.compare(0, 4, "PING") == 0) {
            if (frame)
                frame->SendPong(line);
            continue;
        }
        AppendColoredText(line);
    }
}
