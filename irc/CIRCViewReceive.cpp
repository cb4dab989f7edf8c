// CIRCView::OnSocketReceive: the lines received after the server's first reply go to the
// server window's dispatcher, which shows, answers or ignores each of them.
#include "CIRCView.h"

#include "IrcDispatcher.h"

void CIRCView::OnSocketReceive(const std::vector<std::string>& lines) {
    IrcDispatcher::ForView(this)->OnSocketLines(lines);
}
