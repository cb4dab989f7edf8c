// The server window's handling of incoming traffic: every complete line after the server's
// first reply is shown where it belongs, answered or ignored. The decision per line is the
// plain one of irc::DecideLine; this class applies it to the windows and the connection.
//
// - Every line goes through the connection's chat state (irc::ChatState), which says in words
//   what it shows in which window: a channel's events in the newest window of that channel, a
//   private message in the window of its sender (opened for it), numerics and the rest raw
//   and blue in the server window. Every shown line ends with a line break.
// - Member lists follow joins, parts, quits, kicks, renames and mode changes; a names reply
//   replaces the list of its channel. PINGs were answered by the socket.
// - A burst ends 3 seconds after its last line (BurstView names the window that was active
//   at its start). A names reply never starts a burst.
// - A window that joins waits for its channel's own JOIN or a refusal naming it, in
//   whichever read it comes (irc::JoinWaits); the reads meanwhile are dispatched as usual.
// - Lines are handled in short slices so that a flood never holds the UI thread for long.
#pragma once

#include "BusyNotice.h"
#include "ChatState.h"
#include "JoinWaits.h"
#include "core/Limits.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class CIRCRView;
class CIRCView;
class CView;

namespace irc {
struct AnswerRequest;
}

class IrcDispatcher : public QObject {
    Q_OBJECT
public:
    // Silence that ends a burst.
    static constexpr int kBurstQuietMs = 3000;
    // Longest stretch of dispatching before the event loop gets its turn.
    static constexpr int kSliceMs = 8;

    // The dispatcher of the server view; made on first use as a child of the view.
    static IrcDispatcher* ForView(CIRCView* serverView);

    explicit IrcDispatcher(CIRCView* serverView);

    // The complete lines of one read notification, in order (CR LF kept).
    void OnSocketLines(const std::vector<std::string>& lines);

    // The reply to window's JOIN is due. Whichever read brings the own JOIN of its channel
    // (or a refusal naming it) ends the wait: after that read's lines, which are dispatched as
    // usual in wire order, the window asks for its names and greets the channel once they
    // have come. A refused join greets nobody; the refusal is shown in the window too. A join
    // the server forwards (470) goes on in the same window, renamed to the other channel.
    // Windows whose channel a read does not answer keep waiting, at most
    // ornex::limits::kJoinReplyWait.
    void ExpectJoinReply(CIRCRView* window);

    // Handles one line now, as if it had been received (lines still queued are not passed).
    void DispatchLine(const std::string& line);

    // Every open channel window, in the workspace's order.
    static std::vector<CIRCRView*> ChannelWindows();
    // The first open channel window of channel (leading spaces and IRC case ignored).
    static CIRCRView* FindChannelWindow(std::string_view channel);

    // A connection is up: no reply is due from it yet (those of the last one never come).
    void ConnectionUp();
    // The server's first reply: what the server supports and the lists start afresh, and its
    // lines (shown raw elsewhere) tell what it supports. A JOIN typed before it is still due.
    void StartConnection(const std::vector<std::string>& firstLines);
    // What the server supports and who is in the joined channels.
    const irc::ChatState& Chat() const { return m_chat; }
    // The user asked for channel's names: its member list is also shown in words.
    void AskedForNames(std::string_view channel) { m_chat.AskedForNames(channel); }

    bool InBurst() const { return m_bInBurst; }
    // V of the current burst; null outside a burst and once V has closed.
    CView* BurstView() const { return m_pBurstView.data(); }
    // Lines received and not yet handled.
    std::size_t PendingLines() const { return m_queue.size(); }

private:
    struct Entry {
        enum Kind {
            Line,         // dispatched as usual
            JoinRefusal,  // dispatched, and its text shown in window too
            JoinForward,  // as a refusal, and window is for channel from now on
            JoinReplyEnd, // window's channel is joined: its names, then the greeting
        } kind = Line;
        std::string line;
        QPointer<CIRCRView> window; // the joined, refused or forwarded window
        std::string channel;        // JoinForward: the channel joined instead
    };
    // Dispatches a refusal or a forward: its text goes to the server window and to window.
    void ShowJoinAnswer(const Entry& entry);

    void ArmJoinReply();
    void OnJoinRead(const std::vector<std::string>& lines);
    void ScheduleQueue();
    void ProcessQueue();
    void HandleEntry(const Entry& entry);
    irc::TakenLine Dispatch(const std::string& line);
    void OfferNamesReply(std::string_view line);
    void ContinueBurst();
    void OnBurstEnd();

    // Where the answer bot starts its worker for a message addressed to the own nickname:
    // request holds the question and the target of the reply (the channel, or the sender of
    // a private message); window is the channel window the message was shown in. Starts one
    // channel question on the question pool and returns at once; the server view sends its answer
    // to request.replyTarget and shows it in that channel's window, else the active one.
    void ShowEvent(const irc::ShownEvent& event, irc::TextEncoding encoding);
    void AnswerIfAddressed(const std::string& line, irc::TextEncoding encoding);

    void LaunchAnswerWorker(const irc::AnswerRequest& request, CIRCRView* window);

    CIRCView* const m_pServerView;
    std::deque<Entry> m_queue;
    std::size_t m_backlogPeak = 0; // the most lines waiting since the queue was last empty
    bool m_bScheduled = false;
    QTimer m_sliceTimer;
    irc::JoinWaits m_joinWaits{ornex::limits::kJoinReplyWait};
    std::map<irc::JoinWaits::Id, QPointer<CIRCRView>> m_joinWindows; // the windows waiting
    irc::JoinWaits::Id m_nextJoinId = 1;
    irc::BusyNoticeGate m_busyNotices{ornex::limits::kBusyNoticeInterval};
    QTimer m_burstTimer;
    bool m_bInBurst = false;
    QPointer<CView> m_pBurstView;
    irc::ChatState m_chat;
};
