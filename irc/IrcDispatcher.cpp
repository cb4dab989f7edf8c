#include "IrcDispatcher.h"

#include "AddressedQuestion.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "CMDIFrameWnd.h"
#include "ChannelName.h"
#include "Gbk.h"
#include "IrcMessage.h"
#include "IrcSession.h"
#include "LineDispatch.h"
#include "NamesReply.h"
#include "Ping.h"
#include "QuestionWorkers.h"

#include "core/Limits.h"

#include <QElapsedTimer>

#include <algorithm>
#include <malloc.h>

namespace {

bool IsNamesReplyLine(std::string_view line) {
    return !line.empty() && line.front() == ':' && irc::IsNamesReply(line);
}

// The service takes GBK: a UTF-8 text is carried over character by character.
std::string PaneBytes(std::string_view text, irc::TextEncoding encoding) {
    if (encoding == irc::TextEncoding::Gbk)
        return std::string(text);
    return platform::ToGbk(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

// What a pane shows of a text read in encoding: a UTF-8 text keeps every character.
QString PaneText(std::string_view text, irc::TextEncoding encoding) {
    if (encoding == irc::TextEncoding::Gbk)
        return platform::FromGbk(text);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string_view NickOf(std::string_view prefix) {
    return prefix.substr(0, prefix.find('!'));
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
        m_queue.push_back(Entry{Entry::Line, line, nullptr, {}});
    // Handled from the event loop: the read that brought them has had its share of time.
    ScheduleQueue();
}

void IrcDispatcher::ExpectJoinReply(CIRCRView* window) {
    if (!window)
        return;
    // A window joining again waits once, under the id it had.
    auto known = std::find_if(m_joinWindows.begin(), m_joinWindows.end(),
                              [window](const auto& entry) { return entry.second == window; });
    const irc::JoinWaits::Id id = known != m_joinWindows.end() ? known->first : m_nextJoinId++;
    m_joinWindows[id] = window;
    m_joinWaits.Expect(id, window->m_strChannel, irc::JoinWaits::Clock::now());
    ArmJoinReply();
}

void IrcDispatcher::ArmJoinReply() {
    CIRCSocket* socket = m_pServerView->m_pSocket.get();
    // A handler already waiting is either this one or the connection's first reply, which
    // must not be taken from the view: StartConnection arms this one after it.
    if (!socket || socket->HasNextReadHandler())
        return;
    QPointer<IrcDispatcher> self(this);
    socket->SetNextReadHandler([self](const std::vector<std::string>& lines) {
        if (self)
            self->OnJoinRead(lines);
    });
}

void IrcDispatcher::OnJoinRead(const std::vector<std::string>& lines) {
    const std::vector<irc::JoinWaits::Ended> ended = m_joinWaits.TakeRead(
        lines, m_pServerView->m_strNick, m_chat.Support().Mapping(), irc::JoinWaits::Clock::now());
    std::vector<Entry> answers(lines.size());
    std::vector<QPointer<CIRCRView>> joined;
    for (const irc::JoinWaits::Ended& end : ended) {
        const auto found = m_joinWindows.find(end.id);
        if (found == m_joinWindows.end())
            continue;
        const QPointer<CIRCRView> window = found->second;
        if (end.outcome == irc::JoinWaits::Ended::Forwarded) {
            answers[end.line] = Entry{Entry::JoinForward, lines[end.line], window, end.forwardedTo};
            continue; // still waiting, for the other channel
        }
        m_joinWindows.erase(found);
        if (end.outcome == irc::JoinWaits::Ended::Joined)
            joined.push_back(window);
        else if (end.outcome == irc::JoinWaits::Ended::Refused)
            answers[end.line] = Entry{Entry::JoinRefusal, lines[end.line], window, {}};
    }
    // Queued behind what came before, so the order of the wire is kept; every line is
    // dispatched as usual, the joined windows go on once the whole read has been.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (answers[i].window)
            m_queue.push_back(std::move(answers[i]));
        else
            m_queue.push_back(Entry{Entry::Line, lines[i], nullptr, {}});
    }
    for (const QPointer<CIRCRView>& window : joined)
        m_queue.push_back(Entry{Entry::JoinReplyEnd, std::string(), window, {}});
    if (!m_joinWaits.Empty())
        ArmJoinReply();
    ScheduleQueue();
}

void IrcDispatcher::ShowJoinAnswer(const Entry& entry) {
    // The numeric stays raw in the server window like every numeric; the window that was
    // opened for the channel says it too, so the user sees why it stays empty or moves.
    const irc::TakenLine taken = Dispatch(entry.line);
    if (CIRCRView* window = entry.window.data()) {
        for (const irc::ShownEvent& event : taken.shown) {
            if (event.place == irc::ShownEvent::ServerWindow)
                window->AppendUnicode(PaneText(event.text, taken.encoding) + u'\n');
        }
    }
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
    case Entry::JoinRefusal:
        ShowJoinAnswer(entry);
        break;
    case Entry::JoinForward:
        ShowJoinAnswer(entry);
        // The JOIN of the other channel follows in wire order: it finds this window.
        if (CIRCRView* window = entry.window.data())
            window->SetTarget(entry.channel);
        break;
    case Entry::JoinReplyEnd:
        if (CIRCRView* window = entry.window.data()) {
            window->SetGreetingPending(true);
            window->RefreshNames();
        }
        break;
    }
}

void IrcDispatcher::OfferNamesReply(std::string_view line) {
    for (CIRCRView* window : ChannelWindows())
        window->OnNamesReplyLine(line);
}

void IrcDispatcher::ConnectionUp() {
    m_joinWaits.Clear();
    m_joinWindows.clear();
}

void IrcDispatcher::StartConnection(const std::vector<std::string>& firstLines) {
    m_chat.Reset();
    for (const std::string& line : firstLines)
        m_chat.Take(line, m_pServerView->m_strNick);
    // A JOIN typed while connecting goes once the server has welcomed the connection, so its
    // reply comes in a later read; the first reply had the socket's next read until now.
    if (!m_joinWaits.Empty())
        ArmJoinReply();
}

void IrcDispatcher::DispatchLine(const std::string& line) {
    Dispatch(line);
}

irc::TakenLine IrcDispatcher::Dispatch(const std::string& line) {
    // A names reply is an answer to a request of ours, not traffic of its own.
    const bool namesReply = IsNamesReplyLine(line);
    if (!namesReply)
        ContinueBurst();
    if (irc::IsPingLine(line)) // answered by the socket when it was framed
        return {};

    IrcSession* session = IrcSession::Current();
    const std::string ownNick = m_pServerView->m_strNick;
    const irc::TakenLine taken = m_chat.Take(line, ownNick);
    for (const irc::ShownEvent& event : taken.shown)
        ShowEvent(event, taken.encoding);

    const irc::ServerSupport& support = m_chat.Support();
    if (session) {
        for (const std::string& channel : taken.listsChanged) {
            if (CIRCRView* window = session->FindChannelWindow(channel))
                window->SetMembers(m_chat.Lists().Names(channel, support));
        }
    }
    if (taken.renamed) {
        const irc::Renamed& renamed = *taken.renamed;
        if (irc::SameName(renamed.from, ownNick, support.Mapping()))
            m_pServerView->m_strNick = renamed.to;
        if (CIRCRView* window = session ? session->FindPrivateWindow(renamed.from) : nullptr)
            window->SetTarget(renamed.to);
    }
    // The greeting after a join waits for the end of the names reply.
    if (namesReply)
        OfferNamesReply(line);
    AnswerIfAddressed(line, taken.encoding);
    return taken;
}

void IrcDispatcher::ShowEvent(const irc::ShownEvent& event, irc::TextEncoding encoding) {
    const QString text = PaneText(event.text, encoding) + u'\n';
    IrcSession* session = IrcSession::Current();
    CIRCRView* window = nullptr;
    if (session && event.place == irc::ShownEvent::ChannelWindow)
        window = session->FindChannelWindow(event.window);
    else if (session && event.place == irc::ShownEvent::PrivateWindow)
        window = session->PrivateWindow(event.window, false);
    else if (event.place == irc::ShownEvent::PrivateWindowIfOpen) {
        // Only for a window that is open: nowhere else, not even the server window.
        window = session ? session->FindPrivateWindow(event.window) : nullptr;
        if (!window)
            return;
    }
    if (window)
        window->AppendUnicode(text);
    else
        m_pServerView->AppendColoredUnicode(text);
}

void IrcDispatcher::AnswerIfAddressed(const std::string& line, irc::TextEncoding encoding) {
    if (!m_pServerView->m_bAnswerQuestions)
        return;
    const irc::IrcMessage message = irc::SplitIrcMessage(line);
    if (message.command != "PRIVMSG" || message.params.size() < 2 || message.prefix.empty())
        return;
    const std::string_view target = message.params[0];
    const std::string_view text = message.params[1];
    std::optional<std::string> question =
        irc::AddressedQuestion(std::string(text) + std::string(message.lineEnd),
                               m_pServerView->m_strNick, m_chat.Support().Mapping());
    if (!question)
        return;
    irc::AnswerRequest request;
    // The service reads GBK.
    request.question = PaneBytes(*question, encoding);
    request.replyTarget = std::string(irc::IsChannelName(target) ? target : NickOf(message.prefix));
    request.asker = irc::FoldCase(NickOf(message.prefix), m_chat.Support().Mapping());
    IrcSession* session = IrcSession::Current();
    LaunchAnswerWorker(request,
                       session ? session->FindChannelWindow(request.replyTarget) : nullptr);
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
    // The member lists follow the traffic itself: nothing is asked for at the end of a burst.
    m_bInBurst = false;
    m_pBurstView = nullptr;
}

void IrcDispatcher::LaunchAnswerWorker(const irc::AnswerRequest& request, CIRCRView* window) {
    // The answer finds its window by its target when it comes back (the window may be gone).
    (void)window;
    // Not waited for. A question the pool refuses (too many waiting) is not asked; its
    // place hears that the service is busy, now and then rather than once per question.
    // An asker owed too many answers (asked, or still in the send queue) is not asked for.
    CIRCView* serverView = m_pServerView;
    IrcSession* session = IrcSession::Current();
    const CIRCSocket* socket = session ? session->m_pIRCSocket : nullptr;
    const std::size_t waiting =
        socket && socket->Upkeep() ? socket->Upkeep()->answersWaitingFor(request.asker) : 0;
    const QuestionPool::Admission admission = StartChannelAnswer(
        serverView, ChannelQuestion{request.question, request.replyTarget, request.asker, waiting},
        [serverView](const ChannelAnswer& answer) { serverView->OnChannelAnswer(answer); });
    if (admission == QuestionPool::Admission::RefusedBusy &&
        m_busyNotices.Allow(request.asker, irc::BusyNoticeGate::Clock::now()))
        serverView->OnQuestionRefusedBusy(request.replyTarget, request.asker);
}
