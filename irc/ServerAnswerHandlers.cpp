// The server view's side of the answer bot: what it does with the messages of the channel
// answer workers. Each answer goes back where its question came from, never to whichever
// channel window happens to be active.
#include "CIRCView.h"

#include "CIRCRView.h"
#include "CMainFrame.h"
#include "ChannelAnswerThread.h"
#include "ChannelName.h"
#include "DisplayLines.h"
#include "IrcDispatcher.h"
#include "qa/core/QaMessages.h"

namespace {

// "查询失败" (query failed) in GBK: sent for a question whose request did not go out.
const char kQueryFailed[] = "\xB2\xE9\xD1\xAF\xCA\xA7\xB0\xDC";

// Where the own line of a reply to origin is shown: the window of that channel when one is
// open, else the active channel window; null when there is neither.
CIRCRView* ReplyWindow(const std::string& origin) {
    if (irc::IsChannelName(origin)) {
        if (CIRCRView* own = IrcDispatcher::FindChannelWindow(origin))
            return own;
    }
    CMainFrame* frame = AfxGetMainFrame();
    return frame ? qobject_cast<CIRCRView*>(frame->GetActiveView()) : nullptr;
}

} // namespace

void CIRCView::OnWindowMessage(unsigned message, const platform::MsgParam& param) {
    const auto* record = static_cast<const ChannelAnswer*>(param.get());
    if (message == qa::WM_QA_ANSWER_READY && record)
        OnAnswerReady(*record);
    else if (message == qa::WM_QA_FAILED && record)
        OnQueryFailed(*record);
    else if (message == qa::WM_QA_PAGE_READY)
        OnPageReady();
}

void CIRCView::OnAnswerReady(const ChannelAnswer& answer) {
    // The CR LF makes the line that follows every answer on the wire an empty one.
    ReplyToQuestion(answer.m_strOrigin, answer.m_strAnswer + "\r\n");
}

void CIRCView::OnQueryFailed(const ChannelAnswer& failure) {
    ReplyToQuestion(failure.m_strOrigin, kQueryFailed);
}

void CIRCView::OnPageReady() {
    // Nothing: only the browser window's page worker sends this, and never to this view.
}

void CIRCView::ReplyToQuestion(const std::string& origin, const std::string& text) {
    if (CMainFrame* frame = AfxGetMainFrame())
        frame->SendChannelText(origin, text); // sends nothing without a connection
    // The own line is shown even when it could not be sent.
    if (CIRCRView* window = ReplyWindow(origin))
        window->AppendText(irc::OwnLine(m_strNick, text));
}
