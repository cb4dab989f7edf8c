#include "IrcConnection.h"

#include "CIRCSocket.h"
#include "ChannelName.h"
#include "ChatLines.h"
#include "ChatTexts.h"
#include "ConnectionTexts.h"
#include "DisplayLines.h"
#include "OutgoingLines.h"
#include "Ping.h"
#include "RememberedJoins.h"
#include "ReplyText.h"
#include "SendCheck.h"
#include "core/Codec.h"
#include "core/Text.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QScopeGuard>
#include <QSslError>

#include <algorithm>
#include <chrono>
#include <malloc.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string LocalTimeText() {
    return QDateTime::currentDateTime().toString(Qt::TextDate).toStdString();
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

IrcConnection::IrcConnection(QObject* parent) : QObject(parent) {
    m_upkeepTimer.setSingleShot(true);
    connect(&m_upkeepTimer, &QTimer::timeout, this, &IrcConnection::OnUpkeepTimer);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &IrcConnection::OnReconnectTimer);
    m_attemptTimer.setSingleShot(true);
    m_attemptTimer.setInterval(ornex::limits::kConnectWait);
    connect(&m_attemptTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Connecting)
            return;
        emit Notice(FromUtf8(irc::ConnectTimeoutText(
            std::chrono::duration_cast<std::chrono::seconds>(ornex::limits::kConnectWait)
                .count())));
        OnConnectFailed();
    });
    // The next slice runs as a timer, not a posted event, so that other timers and input
    // get their turn between slices.
    m_sliceTimer.setSingleShot(true);
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &IrcConnection::ProcessQueue);
    m_capTimer.setSingleShot(true);
    m_capTimer.setInterval(ornex::limits::kCapReplyWait);
    connect(&m_capTimer, &QTimer::timeout, this, [this] {
        if (m_cap && m_socket)
            ApplyNegotiation(m_cap->onDeadline());
    });
}

IrcConnection::~IrcConnection() {
    Quit();
    DiscardSocket();
}

void IrcConnection::Open(const IrcConnectionSettings& settings) {
    m_settings = settings;
    m_wantedNick = Encode(settings.nick);
    m_strNick = m_wantedNick;
    m_plan = irc::ReconnectPlan();
    m_serverNickLen = 0;
    m_settledNick.clear();
    m_reconnecting = false;
    m_rejoinChannels.clear();
    m_rejoinPending = false;
    StartAttempt();
}

void IrcConnection::Abort() {
    m_attemptTimer.stop();
    m_reconnectTimer.stop();
    DiscardSocket();
    m_reconnecting = false;
    SetState(State::Idle);
}

void IrcConnection::Quit() {
    m_reconnectTimer.stop();
    m_attemptTimer.stop();
    if (!m_socket || m_socket->state() != QAbstractSocket::ConnectedState) {
        DiscardSocket();
        return;
    }
    CIRCSocket* socket = m_socket.release();
    socket->disconnect(this);
    m_upkeepTimer.stop();
    if (m_upkeep) {
        for (const std::string& line : m_upkeep->quit(Clock::now()).write)
            socket->WriteLine(line);
    } else {
        socket->WriteLine(irc::kQuitLine);
    }
    socket->flush();
    // The server hears why the client goes and gets kQuitWait to close; the socket outlives
    // the connection that long, as a child of the application, never the application itself.
    socket->setParent(QCoreApplication::instance());
    // Named so that a program that is quitting waits for it (shell/main.cpp).
    socket->setObjectName(QStringLiteral("ornexQuittingSocket"));
    connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(ornex::limits::kQuitWait, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    m_upkeep.reset();
    m_queue.clear();
    SetState(State::Closed);
}

QString IrcConnection::Decode(std::string_view text, irc::TextEncoding encoding) {
    if (encoding == irc::TextEncoding::Gbk)
        return QString::fromStdString(ornex::text::GbkToUtf8(text));
    return FromUtf8(text);
}

std::string IrcConnection::Encode(const QString& text) const {
    return m_settings.encoding == irc::TextEncoding::Utf8
               ? text.toStdString()
               : ornex::text::Utf8ToGbk(text.toStdString(), ornex::text::Unmappable::QuestionMark);
}

QString IrcConnection::Name(std::string_view wire) const {
    const bool own = m_settings.encoding == irc::TextEncoding::Utf8
                         ? ornex::text::IsValidUtf8(wire)
                         : ornex::text::IsWellFormedGbk(wire);
    return Decode(wire, own ? m_settings.encoding : irc::IncomingEncoding(wire));
}

std::string IrcConnection::WireName(const QString& name) const {
    return Encode(name);
}

QString IrcConnection::Topic(const QString& channel) const {
    const std::string topic = m_chat.Topic(WireName(channel));
    return Decode(topic, irc::IncomingEncoding(topic));
}

void IrcConnection::SetState(State state) {
    if (m_state == state)
        return;
    m_state = state;
    emit StateChanged();
}

// --- Attempts, the end of a connection and reconnects ---

void IrcConnection::Attach(std::unique_ptr<CIRCSocket> socket) {
    DiscardSocket();
    m_socket = std::move(socket);
    m_readingPaused = false;
    CIRCSocket* raw = m_socket.get();
    connect(raw, &QIODevice::readyRead, this, &IrcConnection::OnReadyRead);
    // Errors and the end of the connection are taken up from the event loop, never inside a
    // call on the socket.
    connect(raw, &QAbstractSocket::errorOccurred, this,
            [this] { QTimer::singleShot(0, this, &IrcConnection::OnSocketError); });
    connect(raw, &QAbstractSocket::disconnected, this, [this] {
        m_upkeepTimer.stop(); // nothing is paced or pinged on a connection that has ended
        QTimer::singleShot(0, this, &IrcConnection::OnSocketError);
    });
}

void IrcConnection::StartAttempt() {
    SetState(State::Connecting);
    m_tlsError.clear();
    m_attemptTimer.start();
    // One socket per attempt: a socket that has seen TLS errors is not used again.
    Attach(std::make_unique<CIRCSocket>());
    CIRCSocket* socket = m_socket.get();
    // With TLS the connection is up once the handshake is over and the certificate passed.
    if (m_settings.useSsl)
        connect(socket, &QSslSocket::encrypted, this, &IrcConnection::OnConnected);
    else
        connect(socket, &QAbstractSocket::connected, this, &IrcConnection::OnConnected);
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& error : errors)
            reasons << error.errorString();
        m_tlsError = reasons.join(QString::fromUtf8(irc::kTlsReasonSeparator));
    });
    const int port = m_settings.port;
    if (port < 1 || port > 65535) {
        // No such port: the attempt fails as a refused one would.
        QTimer::singleShot(0, this, &IrcConnection::OnConnectFailed);
        return;
    }
    // Against the system's trusted certificates, the host name checked (Qt's defaults); a
    // certificate that fails is never accepted anyway.
    if (m_settings.useSsl)
        socket->connectToHostEncrypted(m_settings.server, static_cast<quint16>(port));
    else
        socket->connectToHost(m_settings.server, static_cast<quint16>(port));
}

void IrcConnection::OnConnected() {
    if (m_state != State::Connecting || !m_socket)
        return;
    m_attemptTimer.stop();
    // A new connection: no reply of the last one is due, the server may support other
    // things, and registration starts over.
    m_joinWaits.Clear();
    m_joinChannels.clear();
    m_greetings.clear();
    m_joinOrder.clear();
    m_chat.Reset();
    m_queue.clear();
    m_registered = false;
    m_strNick = m_wantedNick;
    m_upkeep = std::make_unique<irc::ConnectionUpkeep>(m_wantedNick, m_serverNickLen, m_plan,
                                                       Clock::now(), LocalTimeText);
    m_upkeepQueueText.reset();
    std::vector<std::string> alternates;
    for (const QString& alternate : m_settings.alternateNicks)
        alternates.push_back(Encode(alternate));
    m_upkeep->setAlternateNicks(std::move(alternates));
    m_upkeep->setSettledNick(m_settledNick);
    // SASL carries the account and its password in UTF-8 whatever the connection's encoding.
    m_cap = std::make_unique<irc::CapNegotiation>(m_settings.account.toStdString(),
                                                  m_settings.accountPassword.toStdString());
    m_socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                              ornex::limits::kReceiveSystemBytes);
    SetState(State::Connected);
    Apply({});
    // Capabilities first: a server that knows CAP holds registration until CAP END, so the
    // account can log in before the welcome. Then the server password, the nick and USER.
    Send(irc::kCapStartLine);
    m_capTimer.start();
    if (!m_settings.serverPassword.isEmpty()) {
        // In the connection's encoding when it holds every character, else in UTF-8: a
        // password is never sent with a character replaced.
        std::string password = Encode(m_settings.serverPassword);
        if (Decode(password, m_settings.encoding) != m_settings.serverPassword)
            password = m_settings.serverPassword.toStdString();
        if (auto pass = irc::BuildPassLine(password))
            Send(*pass);
        else
            emit Notice(FromUtf8(irc::kPassRefusedText));
    }
    // Lines that do not fit their buffer are not sent.
    if (auto nick = irc::BuildNickLine(m_wantedNick))
        Send(*nick);
    if (auto user = irc::BuildUserLine(m_wantedNick, Encode(m_settings.fullName)))
        Send(*user);
}

void IrcConnection::OnSocketError() {
    if (!m_socket)
        return;
    const auto state = m_socket->state();
    if (m_state == State::Connecting && state != QAbstractSocket::ConnectedState &&
        state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState)
        OnConnectFailed();
    else if (m_state == State::Connecting && state == QAbstractSocket::ConnectedState &&
             m_settings.useSsl && !m_socket->isEncrypted() &&
             m_socket->error() == QAbstractSocket::SslHandshakeFailedError)
        OnConnectFailed(); // refused certificate: the socket may still be closing
    else if (m_state == State::Connected && state != QAbstractSocket::ConnectedState)
        OnConnectionClosed();
}

void IrcConnection::OnConnectFailed() {
    if (m_state != State::Connecting)
        return;
    m_attemptTimer.stop();
    if (!m_tlsError.isEmpty()) {
        emit Notice(FromUtf8(irc::TlsRefusedText(m_tlsError.toStdString())));
    } else if (m_settings.useSsl && m_socket &&
               m_socket->error() != QAbstractSocket::ConnectionRefusedError &&
               m_socket->error() != QAbstractSocket::HostNotFoundError) {
        // A server that closes during the handshake, or speaks no TLS at all.
        emit ServerText(FromUtf8(irc::kTlsFailedText) + m_socket->errorString() + u'\n');
    }
    if (m_socket)
        m_socket->abort();
    if (m_reconnecting) {
        PlanNextAttempt();
        return;
    }
    DiscardSocket();
    // No line end: the messages of repeated failures follow each other on one line.
    emit ServerText(FromUtf8(irc::kConnectFailedText));
    SetState(State::Idle);
    emit ConnectFailed();
}

void IrcConnection::OnConnectionClosed() {
    // What was received before the end is still taken.
    TakeReceived(true);
    if (!m_socket)
        return;
    if (m_upkeep) {
        m_serverNickLen = m_upkeep->serverNickLength();
        // A reconnect tries this one right after the wanted nickname.
        if (m_upkeep->nick().registered())
            m_settledNick = m_upkeep->nick().current();
    }
    if (!m_rejoinPending) {
        m_rejoinChannels = JoinedChannels();
        m_rejoinPending = true;
    }
    emit Notice(FromUtf8(irc::kConnectionLostText));
    m_queueText.clear();
    PlanNextAttempt();
}

std::vector<std::string> IrcConnection::JoinedChannels() const {
    // The channels the connection is in, in the order they were joined: not a channel the
    // user has left.
    std::vector<std::string> channels;
    const irc::ServerSupport& support = m_chat.Support();
    for (const std::string& channel : m_joinOrder) {
        if (!m_chat.Lists().IsJoined(channel, support))
            continue;
        if (std::none_of(channels.begin(), channels.end(), [&](const std::string& known) {
                return irc::SameChannel(known, channel, support.Mapping());
            }))
            channels.push_back(channel);
    }
    return channels;
}

void IrcConnection::PlanNextAttempt() {
    DiscardSocket();
    const irc::ReconnectPlan::Decision decision = m_plan.onEnded();
    emit Notice(FromUtf8(irc::ConnectionEndText(decision)));
    if (!decision.retryIn) {
        m_reconnecting = false;
        SetState(State::Closed);
        return;
    }
    m_reconnecting = true;
    SetState(State::Waiting);
    m_reconnectTimer.start(static_cast<int>(decision.retryIn->count()));
}

void IrcConnection::OnReconnectTimer() {
    if (m_state != State::Waiting)
        return;
    emit Notice(FromUtf8(irc::ReconnectingText(m_settings.server.toStdString(), m_settings.port)));
    StartAttempt();
}

void IrcConnection::OnRegistered() {
    emit Welcomed();
    if (!m_reconnecting) {
        JoinRequestedChannels();
        return;
    }
    m_reconnecting = false;
    const std::vector<std::string> channels = std::move(m_rejoinChannels);
    m_rejoinChannels.clear();
    m_rejoinPending = false;
    for (const std::string& line : irc::RejoinLines(channels))
        Send(line);
    emit Notice(FromUtf8(irc::RejoinedText(channels)));
    emit StateChanged();
}

void IrcConnection::JoinRequestedChannels() {
    if (m_settings.channels.isEmpty())
        return;
    std::vector<std::string> entries;
    QStringList channels;
    for (const QString& entry : m_settings.channels) {
        entries.push_back(Encode(entry));
        channels << entry.section(u' ', 0, 0);
    }
    for (const std::string& line : irc::RememberedJoinLines(entries))
        Send(line);
    for (const QString& channel : channels)
        ExpectJoinReply(channel);
    emit ChannelsRequested(channels);
}

void IrcConnection::DiscardSocket() {
    m_upkeepTimer.stop();
    m_upkeep.reset();
    m_capTimer.stop();
    m_cap.reset();
    if (!m_socket)
        return;
    CIRCSocket* socket = m_socket.release();
    socket->disconnect(this);
    socket->abort();
    // It may be inside one of its own notifications; it goes once that has returned.
    socket->deleteLater();
}

// --- Sending ---

void IrcConnection::WriteNow(const std::string& line) {
    if (m_socket)
        m_socket->WriteLine(line);
}

void IrcConnection::Send(std::string_view line, irc::SendKind kind, std::string_view asker) {
    if (!m_socket || m_state != State::Connected)
        return;
    const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
    if (checked.outcome != irc::CheckedLine::Whole)
        emit Notice(FromUtf8(checked.outcome == irc::CheckedLine::Cut ? irc::kLineCutText
                                                                      : irc::kLineRefusedText));
    if (checked.line.empty())
        return;
    if (!m_upkeep) {
        WriteNow(checked.line);
        return;
    }
    // An empty line (the one that follows every answer) says nothing to the server, but in
    // the queue it would take a bot line's place and a line's share of the rate.
    if (checked.line == "\r\n")
        return;
    Apply(m_upkeep->send(checked.line, kind, Clock::now(), asker));
}

std::size_t IrcConnection::AnswersWaiting() const {
    return m_upkeep ? m_upkeep->answersWaiting() : 0;
}

std::size_t IrcConnection::AnswersWaitingFor(const QString& asker) const {
    return m_upkeep ? m_upkeep->answersWaitingFor(WireName(asker)) : 0;
}

void IrcConnection::SendText(const QString& target, std::string_view text, irc::SendKind kind,
                             const QString& asker, irc::TextEncoding encoding) {
    SendWireText(WireName(target), text, kind, WireName(asker), encoding);
}

void IrcConnection::SendWireText(std::string_view target, std::string_view text, irc::SendKind kind,
                                 std::string_view asker, irc::TextEncoding encoding) {
    if (!m_socket)
        return;
    // A long text goes as several lines, none over the server's 512 bytes. Only the text is
    // ever shortened: a target that leaves no room for any text gets nothing.
    const std::vector<std::string> lines = irc::BuildChannelTextLines(target, text, encoding);
    if (lines.empty())
        emit Notice(FromUtf8(irc::kTargetRefusedText) + Name(target));
    for (const std::string& line : lines)
        Send(line, kind, asker);
}

void IrcConnection::Leave(const QString& name) {
    const std::string channel = WireName(name);
    if (!irc::IsChannelName(channel) || !m_chat.Lists().IsJoined(channel, m_chat.Support()))
        return;
    if (auto line = irc::BuildPartLine(channel, {}, irc::TextEncoding::Gbk))
        Send(*line);
}

void IrcConnection::Apply(const irc::UpkeepOutput& out) {
    for (const std::string& line : out.write)
        WriteNow(line);
    QPointer<IrcConnection> alive(this);
    for (const std::string& notice : out.notices)
        emit Notice(FromUtf8(notice));
    if (!alive || !m_upkeep)
        return;
    if (out.drop) {
        m_upkeepTimer.stop();
        // The end is taken up from the disconnected signal, as any other end.
        if (m_socket)
            m_socket->abort();
        return;
    }
    const std::optional<std::string> queueText = m_upkeep->queueText();
    if (queueText != m_upkeepQueueText) {
        m_upkeepQueueText = queueText;
        m_queueText = FromUtf8(queueText.value_or(std::string()));
        emit StateChanged();
    }
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(m_upkeep->nextWakeup() -
                                                                            Clock::now());
    // One millisecond late rather than early: the bucket then has its token.
    m_upkeepTimer.start(static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1 << 30)));
}

void IrcConnection::OnUpkeepTimer() {
    if (m_upkeep && m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        Apply(m_upkeep->onTimer(Clock::now()));
}

void IrcConnection::ExpectJoinReply(const QString& name) {
    const std::string channel = WireName(name);
    // A channel joined again waits once, under the id it had.
    const auto known =
        std::find_if(m_joinChannels.begin(), m_joinChannels.end(), [&](const auto& entry) {
            return irc::SameChannel(entry.second, channel, m_chat.Support().Mapping());
        });
    const irc::JoinWaits::Id id = known != m_joinChannels.end() ? known->first : m_nextJoinId++;
    m_joinChannels[id] = std::string(channel);
    m_joinWaits.Expect(id, channel, irc::JoinWaits::Clock::now());
}

// --- Receiving ---

void IrcConnection::OnReadyRead() {
    TakeReceived(false);
}

void IrcConnection::TakeReceived(bool everything) {
    if (!m_socket)
        return;
    if (!everything && m_queue.size() >= ornex::limits::kReceivedLinesWaiting) {
        // A flood: what comes next waits outside the program until its turn, rather than
        // in memory (its PINGs too, but the queue ahead of them is short enough).
        if (!m_readingPaused) {
            m_readingPaused = true;
            m_socket->setReadBufferSize(ornex::limits::kReceivePausedBytes);
        }
        return;
    }
    if (m_readingPaused) {
        m_readingPaused = false;
        m_socket->setReadBufferSize(0);
    }
    QPointer<IrcConnection> alive(this);
    for (std::string& line : m_socket->ReadLines()) {
        Received received;
        received.line = std::make_unique<const std::string>(std::move(line));
        received.message = irc::SplitIrcMessage(*received.line);
        const irc::IrcMessage& message = received.message;
        // Before any display work, so the PONG never waits behind what the panes have to do.
        if (ornex::text::EqualsAsciiNoCase(message.command, "PING")) {
            if (std::optional<std::string> pong = irc::PongFor(*received.line))
                Send(*pong, irc::SendKind::Pong);
        }
        if (m_upkeep) {
            Apply(m_upkeep->onMessage(message, Clock::now()));
            if (!alive || !m_upkeep)
                return;
            m_strNick = m_upkeep->nick().current();
        }
        received.beforeWelcome = !m_registered;
        m_queue.push_back(std::move(received));
        if (m_upkeep && m_upkeep->nick().registered() && !m_registered) {
            m_registered = true;
            OnRegistered();
            if (!alive || !m_socket)
                return;
        }
    }
    // Handled from the event loop: the read that brought them has had its share of time.
    ScheduleQueue();
}

void IrcConnection::ScheduleQueue() {
    if (!m_queue.empty() && !m_sliceTimer.isActive())
        m_sliceTimer.start();
}

void IrcConnection::ProcessQueue() {
    QElapsedTimer slice;
    slice.start();
    QPointer<IrcConnection> alive(this);
    emit SliceBegins();
    for (int handled = 1; alive && !m_queue.empty(); ++handled) {
        const Received received = std::move(m_queue.front());
        m_queue.pop_front();
        Handle(received);
        if (slice.elapsed() >= ornex::limits::kSliceTime.count() ||
            handled >= ornex::limits::kSliceLines)
            break;
    }
    if (!alive)
        return;
    emit SliceEnds();
    m_backlogPeak = std::max(m_backlogPeak, m_queue.size());
    if (m_queue.empty() && m_backlogPeak >= ornex::limits::kBacklogReleaseLines) {
        // A flood has been taken in: the memory its waiting lines held goes back to the
        // system rather than staying with the process.
        std::deque<Received>().swap(m_queue);
        malloc_trim(0);
        m_backlogPeak = 0;
    }
    // There is room again for what the socket holds back.
    if (m_readingPaused && m_queue.size() < ornex::limits::kReceivedLinesWaiting) {
        TakeReceived(false);
        if (!alive)
            return;
    }
    ScheduleQueue();
}

std::optional<QDateTime> IrcConnection::SentTime() const {
    if (m_handling) {
        if (const std::optional<std::string> time = m_handling->Tag("time")) {
            // "2026-12-25T19:30:00.125Z", always UTC.
            const QDateTime sent = QDateTime::fromString(
                QString::fromLatin1(time->data(), qsizetype(time->size())), Qt::ISODateWithMs);
            if (sent.isValid())
                return sent.toLocalTime();
        }
    }
    return std::nullopt;
}

QDateTime IrcConnection::LineTime() const {
    return SentTime().value_or(QDateTime::currentDateTime());
}

bool IrcConnection::Negotiate(const irc::IrcMessage& message) {
    if (!m_cap)
        return false;
    const irc::CapOutput out = m_cap->onMessage(message);
    ApplyNegotiation(out);
    return out.handled;
}

void IrcConnection::ApplyNegotiation(const irc::CapOutput& out) {
    QPointer<IrcConnection> alive(this);
    for (const std::string& notice : out.notices) {
        emit Notice(FromUtf8(notice));
        if (!alive)
            return;
    }
    for (const std::string& line : out.write)
        Send(line);
    if (!m_cap || !m_cap->waiting())
        m_capTimer.stop();
    else if (!out.write.empty())
        m_capTimer.start(); // each request gets its own time to be answered
}

void IrcConnection::Handle(const Received& received) {
    const irc::IrcMessage& message = received.message;
    QPointer<IrcConnection> alive(this);
    m_handling = &message;
    // The line is gone once handled: LineTime() falls back to now.
    const auto handled = qScopeGuard([alive] {
        if (alive)
            alive->m_handling = nullptr;
    });
    if (ornex::text::EqualsAsciiNoCase(message.command, "PING")) {
        // Answered when it was read; shown nowhere after the welcome.
        if (received.beforeWelcome)
            emit ServerText(Decode(message.untagged, irc::IncomingEncoding(message.untagged)));
        return;
    }
    // The CAP and AUTHENTICATE traffic is not shown; what it means for the user is said in
    // words (the account's login, or why it failed).
    if (Negotiate(message) || !alive)
        return;
    const irc::TakenLine taken = m_chat.Take(message, m_strNick);
    if (message.command == "JOIN" && !message.params.empty() &&
        irc::SameName(message.prefix.substr(0, message.prefix.find('!')), m_strNick,
                      m_chat.Support().Mapping())) {
        // Channels left since are forgotten here, so the list stays as short as the joins.
        m_joinOrder.erase(std::remove_if(m_joinOrder.begin(), m_joinOrder.end(),
                                         [&](const std::string& channel) {
                                             return !m_chat.Lists().IsJoined(channel,
                                                                             m_chat.Support());
                                         }),
                          m_joinOrder.end());
        m_joinOrder.emplace_back(message.params[0]);
        emit ChannelJoined(Name(message.params[0]));
    } else if (message.command == "PART" && !message.params.empty() &&
               irc::SameName(message.prefix.substr(0, message.prefix.find('!')), m_strNick,
                             m_chat.Support().Mapping())) {
        emit ChannelParted(Name(message.params[0]));
    }
    if (received.beforeWelcome) {
        // The server's first reply, up to its welcome, is shown raw as it came: what it says
        // is mostly about the connection itself.
        const std::optional<irc::NumericReply> welcome =
            irc::DescribeNumeric(message, taken.encoding);
        if (welcome && welcome->kind == irc::NumericReply::Welcome)
            emit ServerText(Decode(welcome->text, taken.encoding) + u'\n');
        else
            emit ServerText(Decode(message.untagged, taken.encoding));
    } else {
        ShowTaken(taken);
    }
    HandleJoinWaits(message, taken);
    const irc::ServerSupport& support = m_chat.Support();
    for (const std::string& channel : taken.listsChanged)
        emit MembersChanged(Name(channel));
    for (const std::string& channel : taken.topicsChanged)
        emit TopicChanged(Name(channel), Topic(Name(channel)));
    if (taken.renamed) {
        const irc::Renamed& renamed = *taken.renamed;
        if (irc::SameName(renamed.from, m_strNick, support.Mapping()))
            m_strNick = renamed.to;
        emit Renamed(Name(renamed.from), Name(renamed.to));
    }
    GreetIfDue(message);
    if (taken.question && m_settings.answerQuestions) {
        // The service reads GBK, and UTF-8 when it is valid: a UTF-8 question goes over in
        // GBK when GBK holds it, else as it came, so that no character becomes "?".
        const std::string question = taken.encoding == irc::TextEncoding::Gbk
                                         ? taken.question->question
                                         : ornex::text::Utf8ToGbkElseUtf8(taken.question->question);
        emit QuestionAddressed(question, Name(taken.question->replyTarget),
                               Name(taken.question->asker));
    }
}

QString IrcConnection::NetworkName() const {
    const std::string& network = m_chat.Support().Network();
    return network.empty() ? m_settings.server : Name(network);
}

void IrcConnection::ShowTaken(const irc::TakenLine& taken) {
    for (const irc::ShownEvent& event : taken.shown)
        emit Shown(event.place, Name(event.window), Decode(event.text, taken.encoding) + u'\n',
                   event.said);
}

void IrcConnection::HandleJoinWaits(const irc::IrcMessage& message, const irc::TakenLine& taken) {
    if (m_joinWaits.Empty())
        return;
    const std::vector<irc::JoinWaits::Ended> ended = m_joinWaits.Take(
        message, m_strNick, m_chat.Support().Mapping(), irc::JoinWaits::Clock::now());
    for (const irc::JoinWaits::Ended& end : ended) {
        const auto found = m_joinChannels.find(end.id);
        if (found == m_joinChannels.end())
            continue;
        const std::string channel = found->second;
        if (end.outcome == irc::JoinWaits::Ended::GaveUp) {
            m_joinChannels.erase(found);
            continue;
        }
        if (end.outcome == irc::JoinWaits::Ended::Joined) {
            m_joinChannels.erase(found);
            // Its names, then the greeting once they have come.
            m_greetings.push_back(Greeting{channel, 2});
            if (auto line = irc::BuildNamesLine(channel))
                Send(*line);
            continue;
        }
        // A refusal or a forward: the numeric stays raw in the server window like every
        // numeric; the window that was opened for the channel says it too, so the user sees
        // why it stays empty or moves.
        for (const irc::ShownEvent& event : taken.shown) {
            if (event.place == irc::ShownEvent::ServerWindow)
                emit JoinAnswered(Name(channel), Decode(event.text, taken.encoding) + u'\n');
        }
        if (end.outcome == irc::JoinWaits::Ended::Forwarded) {
            // The JOIN of the other channel follows: it finds this window.
            found->second = end.forwardedTo;
            emit JoinForwarded(Name(channel), Name(end.forwardedTo));
        } else {
            m_joinChannels.erase(found);
        }
    }
}

void IrcConnection::GreetIfDue(const irc::IrcMessage& message) {
    if (message.command != "366" || message.params.size() < 2 || m_greetings.empty())
        return;
    const std::string_view channel = message.params[1];
    const auto greeting =
        std::find_if(m_greetings.begin(), m_greetings.end(), [&](const Greeting& g) {
            return irc::SameChannel(g.channel, channel, m_chat.Support().Mapping());
        });
    if (greeting == m_greetings.end() || --greeting->namesEnds > 0)
        return;
    const std::string target = greeting->channel;
    m_greetings.erase(greeting);
    SendWireText(target, irc::kChannelGreeting);
    // Said in the user's name, so shown as the user's own line.
    emit OwnLine(Name(target),
                 Decode(irc::WithLineEnd(irc::OwnLine(m_strNick, irc::kChannelGreeting)),
                        irc::TextEncoding::Gbk));
}
