// One connection to an IRC server, and everything that belongs to it: the socket, the
// registration, the upkeep (send queue, keep-alive, nickname retries, reconnect plan), the
// chat state (what the server supports, the member lists), the joins whose reply is due, the
// nickname in use and the encoding. No widgets: the windows follow it through its signals.
//
// Each received line is split once into an irc::IrcMessage, which the PING answer, the
// upkeep, the join waits and the chat state all read. Lines are taken in slices so that a
// flood never holds the UI thread for long; a PING is answered as soon as it is read. At most
// ornex::limits::kReceivedLinesWaiting lines wait to be handled: past that the socket reads
// no further until they are, and a flood waits in the system's buffer rather than in memory.
#pragma once

#include "CapNegotiation.h"
#include "ChatState.h"
#include "ConnectionUpkeep.h"
#include "JoinWaits.h"
#include "Reconnect.h"
#include "SendQueue.h"
#include "TextEncoding.h"
#include "core/Limits.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CIRCSocket;

// What the connection dialog asked for.
struct IrcConnectionSettings {
    QString server;
    int port = 0;
    QString nick;
    QString fullName;
    bool useSsl = false;
    bool answerQuestions = true;                         // the dialog's "开启ORNEX"
    irc::TextEncoding encoding = irc::TextEncoding::Gbk; // what typed lines are sent in
    QString email;
    QStringList alternateNicks; // tried in order when the nick is taken, before the retries
    QString serverPassword;     // sent as PASS when not empty
    QString account;            // SASL PLAIN's account; empty: no SASL
    QString accountPassword;
    QStringList channels; // joined once registered: "#chan" or "#chan key"
};

class IrcConnection : public QObject {
    Q_OBJECT
public:
    enum class State {
        Idle,       // never opened, or given up by the user
        Connecting, // an attempt under way
        Connected,  // the socket is up (registered or not)
        Waiting,    // lost: a reconnect is planned
        Closed,     // ended for good (a ban, a kill, a refused attempt)
    };

    explicit IrcConnection(QObject* parent = nullptr);
    // A connection that is up says QUIT and gets a moment to close (see Quit()).
    ~IrcConnection() override;

    // A new connection as the dialog asked: its own reconnect plan, nothing of an earlier
    // server counts any more.
    void Open(const IrcConnectionSettings& settings);
    // Ends whatever is under way without a word to the server.
    void Abort();
    // "QUIT :ORNEX" at once; the socket gets ornex::limits::kQuitWait to close, as a child of
    // the application, whatever becomes of this object.
    void Quit();

    State GetState() const { return m_state; }
    // From the socket up until it ends.
    bool IsConnected() const { return m_state == State::Connected; }
    // Up, being made, or a reconnect waiting.
    bool IsActive() const {
        return m_state == State::Connecting || m_state == State::Connected ||
               m_state == State::Waiting;
    }
    // The attempt under way follows a lost connection.
    bool IsReconnecting() const { return m_reconnecting; }
    const IrcConnectionSettings& Settings() const { return m_settings; }
    // The nickname in use: the bot's trigger follows it.
    QString Nick() const { return Name(m_strNick); }
    // The same as the server has it, in wire bytes.
    const std::string& WireNick() const { return m_strNick; }
    irc::TextEncoding Encoding() const { return m_settings.encoding; }
    // What the server supports and who is in the joined channels.
    const irc::ChatState& Chat() const { return m_chat; }
    // The network's name as the server gives it (NETWORK in its 005 reply), else the host
    // the connection was asked for: the chat logs are kept under it.
    QString NetworkName() const;
    // The topic of a joined channel, decoded as received text is, its formatting codes kept
    // for the window to read; empty when it has none.
    QString Topic(const QString& channel) const;
    // "发送队列：N 行" while the queue is long, else empty.
    QString QueueText() const { return m_queueText; }
    // When the line being handled was sent: its server-time tag when it has one (the server
    // grants that capability at registration), else now. Read while a line shows (Shown,
    // OwnLine, ...), so time stamps and logs tell when a line was said, not when it arrived.
    QDateTime LineTime() const;
    // The server-time tag of the line being handled, in local time; nullopt without one.
    std::optional<QDateTime> SentTime() const;

    // Queues one line for the server; never waits. Every line the client writes goes
    // through here and its check: a line with a CR, LF or NUL inside is cut there (or
    // dropped), and the server window says so. Then the send queue paces it by its kind.
    // Nothing is sent while no socket is up.
    // asker: for the bot's lines, the nick they answer, whose turn they wait in (see
    // irc::SendQueue::push).
    void Send(std::string_view line, irc::SendKind kind = irc::SendKind::Command,
              std::string_view asker = {});
    // text to a channel or nick, as many lines as it takes (none over 512 bytes, split
    // between characters of encoding). text is bytes as they go on the wire.
    void SendText(const QString& target, std::string_view text,
                  irc::SendKind kind = irc::SendKind::Command, const QString& asker = {},
                  irc::TextEncoding encoding = irc::TextEncoding::Gbk);
    // Answers to asker (any case) still waiting to be sent.
    std::size_t AnswersWaitingFor(const QString& asker) const;
    // Answers still waiting to be sent, all askers together.
    std::size_t AnswersWaiting() const;
    // The reply to a JOIN of channel is due: whichever line brings its own JOIN (or a
    // refusal naming it) ends the wait. A joined channel's names are asked for and the channel
    // is greeted once they have come; a refused one greets nobody.
    void ExpectJoinReply(const QString& channel);
    // The user asked for channel's names: its member list is also shown in words.
    void AskedForNames(const QString& channel) { m_chat.AskedForNames(WireName(channel)); }
    // Leaves channel when it is joined (the last window of it closed).
    void Leave(const QString& channel);

    // A text of the connection's encoding as the panes show it (a UTF-8 text keeps every
    // character), and the other way round.
    static QString Decode(std::string_view text, irc::TextEncoding encoding);
    std::string Encode(const QString& text) const;
    // A channel or nick as the windows keep it, and its bytes on the wire. Bytes that are
    // the connection's own encoding are read in it, others as received text is read, so that
    // a name the server sends in the connection's encoding comes back to the same bytes
    // (a GBK name may also be valid UTF-8).
    QString Name(std::string_view wire) const;
    std::string WireName(const QString& name) const;

signals:
    // The state, the queue's text or the server changed: commands and panes follow.
    void StateChanged();
    // A line about the connection itself, for the server window, on a line of its own.
    void Notice(const QString& text);
    // Text for the server window as it is (its line ends, if any, included).
    void ServerText(const QString& text);
    // Channels and nicks are named as Name() reads them.
    // A received line in words for a place (irc::ShownEvent::Place) and its channel or nick.
    // said: someone else's message (irc::ShownEvent::said). The text keeps the line's
    // formatting codes (PlainShownText gives its plain text).
    void Shown(int place, const QString& window, const QString& text, bool said);
    // A join's refusal (or forward) for the window that waits for channel, in words.
    void JoinAnswered(const QString& channel, const QString& text);
    // The server sends channel's join on to another channel.
    void JoinForwarded(const QString& channel, const QString& to);
    // The member list of channel is new.
    void MembersChanged(const QString& channel);
    // The topic of a joined channel is new (see Topic()).
    void TopicChanged(const QString& channel, const QString& topic);
    // Someone's nickname changed (the own one included).
    void Renamed(const QString& from, const QString& to);
    // A line the user (or the bot) said to target, to show as the own line.
    void OwnLine(const QString& target, const QString& text);
    // A message addressed to the own nickname while the bot is on: question (the service's
    // wire bytes: GBK, or UTF-8 when GBK lacks one of its characters) and where the answer
    // goes.
    // The asker is the sender, folded by the server's case rules.
    void QuestionAddressed(const std::string& question, const QString& replyTarget,
                           const QString& asker);
    // An attempt the user asked for failed (not one of the reconnects).
    void ConnectFailed();
    // The server welcomed the connection (its window title names it).
    void Welcomed();
    // The own nick joined channel (its JOIN came back), or left it (its PART came back).
    void ChannelJoined(const QString& channel);
    void ChannelParted(const QString& channel);
    // The channels of the settings were asked for once a new connection (not a reconnect)
    // was registered; their windows open as a typed /join's do.
    void ChannelsRequested(const QStringList& channels);
    // A slice of received lines is handled between these two: what it shows can be written
    // to the panes in one go.
    void SliceBegins();
    void SliceEnds();

private:
    friend struct IrcTestAccess; // the widget tests' connection without a network

    // A received line and its message, which views into it.
    struct Received {
        std::unique_ptr<const std::string> line;
        irc::IrcMessage message;
        bool beforeWelcome = false; // read before the server's welcome
    };
    // A joined channel waits for the end of its names reply to be greeted: the one that
    // comes with the join, then the one to the names request.
    struct Greeting {
        std::string channel;
        int namesEnds = 2;
    };

    // The socket is made for one attempt and wired here.
    void Attach(std::unique_ptr<CIRCSocket> socket);
    void StartAttempt();
    void OnConnected();
    void OnSocketError();
    void OnConnectFailed();
    void OnConnectionClosed();
    void PlanNextAttempt();
    void OnReconnectTimer();
    void OnRegistered();
    // The channels of the settings, joined once a new connection is registered.
    void JoinRequestedChannels();
    void DiscardSocket();
    void SetState(State state);
    std::vector<std::string> JoinedChannels() const;

    void OnReadyRead();
    // Takes what the socket has read into the received-line queue; unless everything, no
    // further than the queue's bound, and the socket stops reading until there is room.
    void TakeReceived(bool everything);
    void Apply(const irc::UpkeepOutput& out);
    void OnUpkeepTimer();
    void WriteNow(const std::string& line);
    void ScheduleQueue();
    void ProcessQueue();
    void Handle(const Received& received);
    // Capability negotiation and the account login take the line when it is theirs.
    bool Negotiate(const irc::IrcMessage& message);
    void ApplyNegotiation(const irc::CapOutput& out);
    // SendText for a target and asker already in wire bytes.
    void SendWireText(std::string_view target, std::string_view text,
                      irc::SendKind kind = irc::SendKind::Command, std::string_view asker = {},
                      irc::TextEncoding encoding = irc::TextEncoding::Gbk);
    void HandleJoinWaits(const irc::IrcMessage& message, const irc::TakenLine& taken);
    void GreetIfDue(const irc::IrcMessage& message);
    void ShowTaken(const irc::TakenLine& taken);

    IrcConnectionSettings m_settings;
    std::string m_wantedNick; // in the encoding; also the USER line's user name
    std::string m_strNick;
    State m_state = State::Idle;
    std::unique_ptr<CIRCSocket> m_socket; // null before an attempt and after it ended
    std::unique_ptr<irc::ConnectionUpkeep> m_upkeep;
    std::unique_ptr<irc::CapNegotiation> m_cap;  // for the connection's whole life
    QTimer m_capTimer;                           // a negotiation reply overdue: see kCapReplyWait
    const irc::IrcMessage* m_handling = nullptr; // the line Handle() is at, for LineTime()
    bool m_registered = false;
    irc::ReconnectPlan m_plan;
    bool m_reconnecting = false;
    // The channels the lost connection was in, joined again once a new one is registered;
    // kept over failed attempts until then.
    std::vector<std::string> m_rejoinChannels;
    bool m_rejoinPending = false;
    std::size_t m_serverNickLen = 0; // the server's NICKLEN, from an earlier connection
    std::string m_settledNick;       // the nickname the lost connection ended with
    QString m_tlsError;              // why the certificate was refused, for this attempt
    QString m_queueText;
    std::optional<std::string> m_upkeepQueueText;
    QTimer m_upkeepTimer;
    QTimer m_reconnectTimer;
    QTimer m_attemptTimer; // ends an attempt that takes longer than kConnectWait

    irc::ChatState m_chat;
    irc::JoinWaits m_joinWaits{ornex::limits::kJoinReplyWait};
    std::map<irc::JoinWaits::Id, std::string> m_joinChannels; // the channels waited for
    irc::JoinWaits::Id m_nextJoinId = 1;
    std::vector<Greeting> m_greetings;
    std::vector<std::string> m_joinOrder; // channels as their own JOINs came, for the rejoin

    std::deque<Received> m_queue;
    bool m_readingPaused = false;  // the queue was full: the socket reads no further
    std::size_t m_backlogPeak = 0; // the most lines waiting since the queue was last empty
    QTimer m_sliceTimer;
};
