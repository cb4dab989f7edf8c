// The server view's side of the answer bot: what it does with the results of the channel
// questions. Each answer goes back where its question came from, never to whichever
// channel window happens to be active.
#include "CIRCView.h"

#include "CIRCRView.h"
#include "ChannelName.h"
#include "DisplayLines.h"
#include "Gbk.h"
#include "IrcDispatcher.h"
#include "IrcSession.h"
#include "MessageBoxes.h"
#include "QuestionWorkers.h"
#include "ServiceBox.h"

#include <QPointer>

namespace {

// "查询失败" (query failed) in GBK: sent for a question whose request did not go out.
const char kQueryFailed[] = "\xB2\xE9\xD1\xAF\xCA\xA7\xB0\xDC";
// "查询繁忙，请稍后再问" (busy, please ask again later) in GBK.
const char kQueryBusy[] = "\xB2\xE9\xD1\xAF\xB7\xB1\xC3\xA6\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3"
                          "\xD4\xD9\xCE\xCA";

// Where the own line of a reply to origin is shown: the window of that channel, or the
// private window of that nick, when one is open, else the active channel window; null when
// there is none.
CIRCRView* ReplyWindow(const std::string& origin) {
    IrcSession* session = IrcSession::Current();
    if (!session)
        return nullptr;
    CIRCRView* own = irc::IsChannelName(origin) ? session->FindChannelWindow(origin)
                                                : session->FindPrivateWindow(origin);
    return own ? own : session->ActiveChannelWindow();
}

} // namespace

void CIRCView::OnChannelAnswer(const ChannelAnswer& answer) {
    if (!answer.m_bFailed) {
        OnAnswerReady(answer);
        return;
    }
    if (!answer.m_strBox.isEmpty()) {
        // The failure goes out once the user has closed the box. While another box about
        // the service is showing, the server window says it instead.
        QPointer<CIRCView> self(this);
        if (!qa::ShowServiceBox(answer.m_strBox) && self)
            AppendColoredText(platform::ToGbk(answer.m_strBox) + "\r\n");
        if (!self)
            return;
    }
    OnQueryFailed(answer);
}

void CIRCView::OnAnswerReady(const ChannelAnswer& answer) {
    // The CR LF makes the line that follows every answer on the wire an empty one.
    ReplyToQuestion(answer.m_strOrigin, answer.m_strAnswer + "\r\n", answer.m_strAsker);
}

void CIRCView::OnQuestionRefusedBusy(const std::string& origin, const std::string& asker) {
    ReplyToQuestion(origin, kQueryBusy, asker, irc::SendKind::BusyNotice);
}

void CIRCView::OnQueryFailed(const ChannelAnswer& failure) {
    ReplyToQuestion(failure.m_strOrigin, kQueryFailed, failure.m_strAsker);
}

void CIRCView::ReplyToQuestion(const std::string& origin, const std::string& text,
                               const std::string& asker, irc::SendKind kind) {
    if (IrcSession* session = IrcSession::Current())
        session->SendChannelText(origin, text, kind, asker); // nothing without a connection
    // The own line is shown even when it could not be sent.
    if (CIRCRView* window = ReplyWindow(origin))
        window->AppendText(irc::WithLineEnd(irc::OwnLine(m_strNick, text)));
}
