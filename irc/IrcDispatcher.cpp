#include "IrcDispatcher.h"

#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "CMDIFrameWnd.h"
#include "ChannelName.h"
#include "IrcSession.h"
#include "JoinReply.h"
#include "LineDispatch.h"
#include "NamesReply.h"
#include "QuestionWorkers.h"

#include "core/Limits.h"

#include <QElapsedTimer>

#include <algorithm>
#include <malloc.h>

namespace {

bool IsNamesReplyLine(std::string_view line) {
    return !line.empty() && line.front() == ':' && irc::IsNamesReply(line);
}

} // namespace

IrcDispatcher* IrcDispatcher::ForView(CIRCView* serverView) {
    if (!serverView)
        return nullptr;
    if (auto* existing =
            serverView->findChild<IrcDispatcher*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new IrcDispatcher(serverView);
}

IrcDispatcher::IrcDispatcher(CIRCView* serverView)
    : QObject(serverView), m_pServerView(serverView) {
    m_burstTimer.setSingleShot(true);
    m_burstTimer.setInterval(kBurstQuietMs);
    connect(&m_burstTimer, &QTimer::timeout, this, &IrcDispatcher::OnBurstEnd);
    // The next slice runs as a timer, not a posted event, so that other timers and input
    // get their turn between slices.
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, [this] {
        m_bScheduled = false;
        ProcessQueue();
    });
}

std::vector<CIRCRView*> IrcDispatcher::ChannelWindows() {
    IrcSession* session = IrcSession::Current();
    return session ? session->ChannelWindows() : std::vector<CIRCRView*>();
}

CIRCRView* IrcDispatcher::FindChannelWindow(std::string_view channel) {
    IrcSession* session = IrcSession::Current();
    return session ? session->FindChannelWindow(channel) : nullptr;
}

void IrcDispatcher::OnSocketLines(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        m_queue.push_back(Entry{Entry::Line, line, nullptr});
    // Handled from the event loop: the read that brought them has had its share of time.
    ScheduleQueue();
}

void IrcDispatcher::ExpectJoinReply(CIRCRView* window) {
    m_joinsWaiting.emplace_back(window);
    if (m_joinsWaiting.size() == 1)
        ArmJoinReply();
}

void IrcDispatcher::ArmJoinReply() {
    if (CIRCSocket* socket = m_pServerView->m_pSocket.get()) {
        QPointer<IrcDispatcher> self(this);
        socket->SetNextReadHandler([self](const std::vector<std::string>& lines) {
            if (self)
                self->OnJoinRead(lines);
        });
    }
}

void IrcDispatcher::OnJoinRead(const std::vector<std::string>& lines) {
    if (m_joinsWaiting.empty())
        return;
    const QPointer<CIRCRView> window = m_joinsWaiting.front();
    m_joinsWaiting.pop_front();
    // Queued behind what came before, so the order of the wire is kept. Only the reply's own
    // lines are the join reply; other traffic in the same read is dispatched as usual.
    for (const std::string& line : lines) {
        const bool inReply = irc::IsJoinReplyLine(line, m_pServerView->m_strNick);
        m_queue.push_back(
            Entry{inReply ? Entry::JoinReplyLine : Entry::Line, line, inReply ? window : nullptr});
    }
    m_queue.push_back(Entry{Entry::JoinReplyEnd, std::string(), window});
    if (!m_joinsWaiting.empty())
        ArmJoinReply();
    ScheduleQueue();
}

void IrcDispatcher::ScheduleQueue() {
    if (m_bScheduled || m_queue.empty())
        return;
    m_bScheduled = true;
    m_sliceTimer.start();
}

void IrcDispatcher::ProcessQueue() {
    QElapsedTimer slice;
    slice.start();
    // What the slice shows is written when it ends: one edit, layout and scroll per pane.
    PaneBatch batch;
    for (int handled = 1; !m_queue.empty(); ++handled) {
        const Entry entry = std::move(m_queue.front());
        m_queue.pop_front();
        HandleEntry(entry);
        if (slice.elapsed() >= kSliceMs || handled >= ornex::limits::kSliceLines)
            break;
    }
    m_backlogPeak = std::max(m_backlogPeak, m_queue.size());
    if (m_queue.empty() && m_backlogPeak >= ornex::limits::kBacklogReleaseLines) {
        // A flood has been taken in: the memory its waiting lines held goes back to the
        // system rather than staying with the process.
        std::deque<Entry>().swap(m_queue);
        malloc_trim(0);
        m_backlogPeak = 0;
    }
    ScheduleQueue();
}

void IrcDispatcher::HandleEntry(const Entry& entry) {
    switch (entry.kind) {
    case Entry::Line:
        DispatchLine(entry.line);
        break;
    case Entry::JoinReplyLine:
        HandleJoinReplyLine(entry.line, entry.window.data());
        break;
    case Entry::JoinReplyEnd:
        if (CIRCRView* window = entry.window.data()) {
            window->SetGreetingPending(true);
            window->RefreshNames();
        }
        break;
    }
}

void IrcDispatcher::HandleJoinReplyLine(const std::string& line, CIRCRView* window) {
    // A PING among them is shown; the socket has answered it already.
    if (window)
        window->AppendText(line);
    if (IsNamesReplyLine(line))
        OfferNamesReply(line);
}

void IrcDispatcher::OfferNamesReply(std::string_view line) {
    for (CIRCRView* window : ChannelWindows())
        window->OnNamesReplyLine(line);
}

void IrcDispatcher::DispatchLine(const std::string& line) {
    // A names reply is an answer to a request of ours, not traffic of its own.
    if (!IsNamesReplyLine(line))
        ContinueBurst();

    const std::vector<CIRCRView*> windows = ChannelWindows();
    irc::DispatchContext context;
    context.ownNick = m_pServerView->m_strNick;
    context.answerQuestions = m_pServerView->m_bAnswerQuestions;
    context.channelWindows.reserve(windows.size());
    auto* burstView = qobject_cast<CIRCRView*>(m_pBurstView.data());
    for (std::size_t i = 0; i < windows.size(); ++i) {
        const irc::ChannelWindowRef ref{static_cast<int>(i), windows[i]->m_strChannel};
        context.channelWindows.push_back(ref);
        if (windows[i] == burstView)
            context.burstChannelView = ref;
    }

    irc::LineDecision decision = irc::DecideLine(line, context);
    switch (decision.kind) {
    case irc::LineDecision::Show:
        if (decision.place == irc::LineDecision::ServerWindow) {
            m_pServerView->AppendColoredText(std::move(decision.display));
        } else {
            CIRCRView* window = windows[static_cast<std::size_t>(decision.windowId)];
            window->AppendText(decision.display);
            if (decision.answer)
                LaunchAnswerWorker(*decision.answer, window);
        }
        break;
    case irc::LineDecision::Ping: // answered by the socket when it was framed
        break;
    case irc::LineDecision::NamesReply:
        OfferNamesReply(line);
        break;
    case irc::LineDecision::Ignore:
        break;
    }
}

void IrcDispatcher::ContinueBurst() {
    if (!m_bInBurst) {
        m_bInBurst = true;
        platform::CMDIFrameWnd* frame = AfxGetMainWnd();
        m_pBurstView = frame ? frame->GetActiveView() : nullptr;
    }
    m_burstTimer.start();
}

void IrcDispatcher::OnBurstEnd() {
    m_bInBurst = false;
    CView* view = m_pBurstView.data();
    m_pBurstView = nullptr;
    if (auto* channelView = qobject_cast<CIRCRView*>(view))
        channelView->RefreshNames();
}

void IrcDispatcher::LaunchAnswerWorker(const irc::AnswerRequest& request, CIRCRView* window) {
    // The answer finds its window by its target when it comes back (the window may be gone).
    (void)window;
    // Not waited for. A question the pool refuses (too many waiting) is not asked; its
    // place hears that the service is busy, now and then rather than once per question.
    CIRCView* serverView = m_pServerView;
    const QuestionPool::Admission admission = StartChannelAnswer(
        serverView, ChannelQuestion{request.question, request.replyTarget},
        [serverView](const ChannelAnswer& answer) { serverView->OnChannelAnswer(answer); });
    if (admission == QuestionPool::Admission::RefusedBusy &&
        m_busyNotices.Allow(request.replyTarget, irc::BusyNoticeGate::Clock::now()))
        serverView->OnQuestionRefusedBusy(request.replyTarget);
}
