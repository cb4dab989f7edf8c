#include "CIRCView.h"

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CInputEdit.h"
#include "CMDIFrameWnd.h"
#include "ChannelName.h"
#include "ChatTexts.h"
#include "ConnectionTexts.h"
#include "Gbk.h"
#include "InputComfort.h"
#include "IrcDispatcher.h"
#include "IrcSession.h"
#include "OutgoingLines.h"
#include "Resource.h"
#include "core/Limits.h"

#include <QCoreApplication>
#include <QSslError>
#include <QTimer>

#include <sys/socket.h>

namespace {

const platform::CommandMap<CIRCView>& MessageMap() {
    using Map = platform::CommandMap<CIRCView>;
    static const Map map = {
        Map::OnUpdate(ID_INDICATOR_IRC, &CIRCView::OnUpdateIRCStatus),
    };
    return map;
}

constexpr int kInputHeight = 20;
const QColor kServerTextColor(0, 0, 255);

std::string Gbk(const QString& text) {
    return platform::ToGbk(text);
}

} // namespace

CIRCView::CIRCView(QWidget* parent) : CView(parent) {
    m_wndInput = new CInputEdit(this);
    m_wndInput->setObjectName(QStringLiteral("input101"));
    m_wndInput->SetMode(INPUT_MODE_SERVER);
    connect(m_wndInput, &CInputEdit::LineSubmitted, this, [this](const QString& line) {
        if (IrcSession* session = IrcSession::Current())
            session->HandleInputLine(line);
        m_wndInput->clear();
    });
    new InputComfort(m_wndInput, nullptr); // Up and Down recall what was typed here
    m_wndOutput = new CChatRichEdit(this);
    m_wndOutput->setObjectName(QStringLiteral("output102"));
    m_wndOutput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_reconnectTimer.setSingleShot(true);
    connect(&m_reconnectTimer, &QTimer::timeout, this, &CIRCView::OnReconnectTimer);
    m_attemptTimer.setSingleShot(true);
    m_attemptTimer.setInterval(ornex::limits::kConnectWait);
    connect(&m_attemptTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Connecting)
            return;
        OnUpkeepNotice(std::string("服务器 ") +
                       std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                          ornex::limits::kConnectWait)
                                          .count()) +
                       " 秒内没有建立连接");
        OnConnectFailed();
    });
    OnSize();
}

CIRCView::~CIRCView() {
    if (CConnectDlg* dialog = m_pConnectDlg.data()) {
        dialog->disconnect(this);
        delete dialog;
    }
    if (m_pSocket) {
        CIRCSocket* socket = m_pSocket.release();
        socket->disconnect(this);
        socket->Detach();
        if (socket->state() == QAbstractSocket::ConnectedState) {
            // The server hears why the client goes and gets kQuitWait to close; the socket
            // outlives the window that long, as a child of the application, never the
            // application itself.
            socket->SendQuit();
            socket->setParent(QCoreApplication::instance());
            // Named so that a program that is quitting waits for it (shell/main.cpp).
            socket->setObjectName(QStringLiteral("ornexQuittingSocket"));
            connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(ornex::limits::kQuitWait, socket, [socket] {
                socket->abort();
                socket->deleteLater();
            });
        } else {
            socket->abort();
            socket->deleteLater();
        }
    }
    m_bConnected = false;
    ClearMainFrameConnection();
    if (platform::CMDIFrameWnd* frame = AfxGetMainWnd()) {
        frame->m_bCanOpenIRC = true;
        frame->m_pServerFrame = nullptr;
        frame->StateChanged();
    }
}

void CIRCView::OnInitialUpdate() {
    ShowConnectDialog();
}

CConnectDlg* CIRCView::ConnectDialog() const {
    return m_pConnectDlg.data();
}

void CIRCView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    OnSize();
}

void CIRCView::OnSize() {
    const QRect client = rect();
    m_wndInput->setGeometry(client.left(), client.bottom() + 1 - kInputHeight, client.width(),
                            kInputHeight);
    m_wndOutput->setGeometry(client.left(), client.top(), client.width(),
                             std::max(0, client.height() - kInputHeight));
}

void CIRCView::AppendColoredText(std::string text) {
    m_wndOutput->AppendGbk(text, kServerTextColor);
}

void CIRCView::AppendColoredUnicode(const QString& text) {
    m_wndOutput->AppendPlain(text, kServerTextColor);
}

void CIRCView::OnLineRefused(bool cut) {
    AppendColoredText(
        Gbk(cut ? QStringLiteral("发送的一行含有回车、换行或空字符，已在该处截断。\r\n")
                : QStringLiteral("发送的一行含有回车、换行或空字符或过长，未发送。\r\n")));
}

void CIRCView::ShowConnectDialog() {
    m_state = State::Dialog;
    UpdateOpenCommand();
    // Without a parent of its own the dialog belongs to the main window.
    auto* dialog = new CConnectDlg(AfxGetMainWnd());
    m_pConnectDlg = dialog;
    connect(dialog, &QDialog::finished, this, &CIRCView::OnConnectDialogDone);
    dialog->open();
}

void CIRCView::OfferConnectDialog() {
    if (!ConnectionActive() && m_state != State::Dialog)
        ShowConnectDialog();
}

bool CIRCView::ConnectionActive() const {
    return m_state == State::Connecting || m_state == State::Connected || m_state == State::Waiting;
}

void CIRCView::UpdateOpenCommand() {
    platform::CMDIFrameWnd* frame = AfxGetMainWnd();
    if (!frame)
        return;
    const bool canOpen = m_state == State::Idle || m_state == State::Closed;
    if (frame->m_bCanOpenIRC != canOpen) {
        frame->m_bCanOpenIRC = canOpen;
        frame->StateChanged();
    }
}

void CIRCView::OnConnectDialogDone(int result) {
    CConnectDlg* dialog = m_pConnectDlg.data();
    m_pConnectDlg = nullptr;
    if (!dialog)
        return;
    dialog->disconnect(this);
    dialog->deleteLater();

    if (result != QDialog::Accepted) {
        // Cancelled: any failure messages stay; no socket remains.
        DiscardSocket();
        m_state = State::Idle;
        UpdateOpenCommand();
        return;
    }
    m_strServer = dialog->m_strServer;
    m_strWantedNick = Gbk(dialog->m_strNick);
    m_strNick = m_strWantedNick;
    m_strFullName = Gbk(dialog->m_strFullName);
    m_nPort = dialog->m_nPort;
    m_bAnswerQuestions = dialog->m_bAnswerQuestions;
    m_encoding = dialog->m_encoding;
    m_bUseSsl = dialog->m_bUseSsl;
    // A new connection: its own plan, and what an earlier server said no longer counts.
    m_plan = irc::ReconnectPlan();
    m_nServerNickLen = 0;
    m_bReconnecting = false;
    m_rejoinChannels.clear();
    m_bRejoinPending = false;
    StartAttempt();
}

void CIRCView::StartAttempt() {
    m_state = State::Connecting;
    UpdateOpenCommand();
    m_strTlsError.clear();
    m_attemptTimer.start();
    // One socket per attempt: a socket that has seen TLS errors is not used again.
    DiscardSocket();
    m_pSocket = std::make_unique<CIRCSocket>(this);
    CIRCSocket* socket = m_pSocket.get();
    // With TLS the connection is up once the handshake is over and the certificate passed.
    if (m_bUseSsl)
        connect(socket, &QSslSocket::encrypted, this, &CIRCView::OnConnected);
    else
        connect(socket, &QAbstractSocket::connected, this, &CIRCView::OnConnected);
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        QStringList reasons;
        for (const QSslError& error : errors)
            reasons << error.errorString();
        m_strTlsError = reasons.join(QStringLiteral("；"));
    });
    // Errors and the end of the connection are taken up from the event loop, never inside a
    // call on the socket.
    connect(socket, &QAbstractSocket::errorOccurred, this,
            [this] { QTimer::singleShot(0, this, &CIRCView::OnSocketError); });
    connect(socket, &QAbstractSocket::disconnected, this,
            [this] { QTimer::singleShot(0, this, &CIRCView::OnSocketError); });
    if (m_nPort < 1 || m_nPort > 65535) {
        // No such port: the attempt fails as a refused one would.
        QTimer::singleShot(0, this, &CIRCView::OnConnectFailed);
        return;
    }
    // Against the system's trusted certificates, the host name checked (Qt's defaults); a
    // certificate that fails is never accepted anyway.
    if (m_bUseSsl)
        socket->connectToHostEncrypted(m_strServer, static_cast<quint16>(m_nPort));
    else
        socket->connectToHost(m_strServer, static_cast<quint16>(m_nPort));
}

void CIRCView::OnConnected() {
    if (m_state != State::Connecting || !m_pSocket)
        return;
    m_attemptTimer.stop();
    m_state = State::Connected;
    m_bConnected = true;
    IrcDispatcher::ForView(this)->ConnectionUp();
    if (IrcSession* session = IrcSession::Current())
        session->SetConnection(m_pSocket.get());
    m_pSocket->ResetFraming();
    m_pSocket->StartUpkeep(m_strWantedNick, m_nServerNickLen, m_plan);
    m_strNick = m_strWantedNick;
    m_pSocket->SetNextReadHandler(
        [this](const std::vector<std::string>& lines) { OnFirstReply(lines); });
    // Lines that do not fit their buffer are not sent.
    if (auto nick = irc::BuildNickLine(m_strWantedNick))
        m_pSocket->Send(*nick);
    if (auto user = irc::BuildUserLine(m_strWantedNick, m_strFullName))
        m_pSocket->Send(*user);
}

void CIRCView::OnSocketError() {
    if (!m_pSocket)
        return;
    const auto state = m_pSocket->state();
    if (m_state == State::Connecting && state != QAbstractSocket::ConnectedState &&
        state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState)
        OnConnectFailed();
    else if (m_state == State::Connecting && state == QAbstractSocket::ConnectedState &&
             m_bUseSsl && !m_pSocket->isEncrypted() &&
             m_pSocket->error() == QAbstractSocket::SslHandshakeFailedError)
        OnConnectFailed(); // refused certificate: the socket may still be closing
    else if (m_state == State::Connected && state != QAbstractSocket::ConnectedState)
        OnConnectionClosed();
}

void CIRCView::OnConnectFailed() {
    if (m_state != State::Connecting)
        return;
    m_attemptTimer.stop();
    if (!m_strTlsError.isEmpty()) {
        const QString shown = m_wndOutput->toPlainText();
        std::string line = shown.isEmpty() || shown.endsWith(u'\n') ? std::string() : "\r\n";
        line += Gbk(QString::fromStdString(irc::TlsRefusedText(m_strTlsError.toStdString())));
        AppendColoredText(line + "\r\n");
    } else if (m_bUseSsl && m_pSocket &&
               m_pSocket->error() != QAbstractSocket::ConnectionRefusedError &&
               m_pSocket->error() != QAbstractSocket::HostNotFoundError) {
        // A server that closes during the handshake, or speaks no TLS at all.
        AppendColoredText(Gbk(QStringLiteral("SSL连接失败：") + m_pSocket->errorString()) + "\r\n");
    }
    if (m_pSocket)
        m_pSocket->abort();
    if (m_bReconnecting) {
        PlanNextAttempt();
        return;
    }
    // No line end: the messages of repeated failures follow each other on one line.
    AppendColoredText(
        Gbk(QStringLiteral("连接到服务器失败.请确认服务器地址及端口是否正确，并重连!")));
    DiscardSocket();
    ShowConnectDialog();
}

void CIRCView::OnConnectionClosed() {
    // What was received before the end is still shown.
    m_pSocket->OnReceive();
    if (!m_pSocket)
        return;
    if (const irc::ConnectionUpkeep* upkeep = m_pSocket->Upkeep())
        m_nServerNickLen = upkeep->serverNickLength();
    m_bConnected = false;
    if (!m_bRejoinPending) {
        m_rejoinChannels = JoinedChannels();
        m_bRejoinPending = true;
    }
    ClearMainFrameConnection();
    std::string notice = m_wndOutput->EndsWithLineEnd() ? std::string() : "\r\n";
    notice += Gbk(QStringLiteral("与服务器的连接已断开。")) + "\r\n";
    AppendColoredText(notice);
    OnSendQueueText(std::string());
    DiscardSocket();
    PlanNextAttempt();
}

std::vector<std::string> CIRCView::JoinedChannels() {
    // The channels of open windows that the connection is in, in the windows' order: not a
    // channel the user has left, nor a private window.
    std::vector<std::string> channels;
    IrcSession* session = IrcSession::Current();
    if (!session)
        return channels;
    const irc::ChatState& chat = IrcDispatcher::ForView(this)->Chat();
    for (CIRCRView* window : session->ChannelWindows()) {
        // The window keeps the name as typed after /join: blanks around it, maybe a key.
        std::string_view name = window->m_strChannel;
        name.remove_prefix(std::min(name.find_first_not_of(' '), name.size()));
        name = name.substr(0, name.find(' '));
        if (name.empty() || !chat.Lists().IsJoined(name, chat.Support()))
            continue;
        if (std::none_of(channels.begin(), channels.end(), [&](const std::string& known) {
                return irc::SameChannel(known, name, chat.Support().Mapping());
            }))
            channels.emplace_back(name);
    }
    return channels;
}

void CIRCView::PlanNextAttempt() {
    DiscardSocket();
    const irc::ReconnectPlan::Decision decision = m_plan.onEnded();
    OnUpkeepNotice(irc::ConnectionEndText(decision));
    if (!decision.retryIn) {
        m_state = State::Closed;
        m_bReconnecting = false;
        UpdateOpenCommand();
        return;
    }
    m_state = State::Waiting;
    m_bReconnecting = true;
    UpdateOpenCommand();
    m_reconnectTimer.start(static_cast<int>(decision.retryIn->count()));
}

void CIRCView::OnReconnectTimer() {
    if (m_state != State::Waiting)
        return;
    OnUpkeepNotice(irc::ReconnectingText(m_strServer.toStdString(), m_nPort));
    StartAttempt();
}

void CIRCView::OnUpkeepNotice(const std::string& utf8) {
    const QString shown = m_wndOutput->toPlainText();
    std::string line = shown.isEmpty() || shown.endsWith(u'\n') ? std::string() : "\r\n";
    AppendColoredText(line + Gbk(QString::fromUtf8(utf8.data(), static_cast<int>(utf8.size()))) +
                      "\r\n");
}

void CIRCView::OnNickInUse(const std::string& nick) {
    m_strNick = nick;
}

void CIRCView::OnRegistered() {
    if (!m_bReconnecting)
        return;
    m_bReconnecting = false;
    const std::vector<std::string> channels = std::move(m_rejoinChannels);
    m_rejoinChannels.clear();
    m_bRejoinPending = false;
    if (m_pSocket) {
        for (const std::string& line : irc::RejoinLines(channels))
            m_pSocket->Send(line);
    }
    OnUpkeepNotice(irc::RejoinedText(channels));
}

void CIRCView::OnSendQueueText(const std::string& utf8) {
    const QString text = QString::fromStdString(utf8);
    if (text == m_strQueueText)
        return;
    m_strQueueText = text;
    if (platform::CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->StateChanged();
}

void CIRCView::DiscardSocket() {
    if (!m_pSocket)
        return;
    CIRCSocket* socket = m_pSocket.release();
    socket->disconnect(this);
    socket->Detach();
    socket->abort();
    // It may be inside one of its own notifications; it goes once that has returned.
    socket->deleteLater();
}

void CIRCView::ClearMainFrameConnection() {
    if (IrcSession* session = IrcSession::Current())
        session->SetConnection(nullptr);
}

void CIRCView::OnFirstReply(const std::vector<std::string>& lines) {
    // A PING among them is shown raw like the rest; the socket has answered it already.
    for (const std::string& line : lines)
        AppendColoredText(line);
    // A new connection: its chat state starts from what this reply says the server supports.
    IrcDispatcher::ForView(this)->StartConnection(lines);
    if (QWidget* frame = parentWidget())
        frame->setWindowTitle(
            platform::FromGbk(irc::WindowTitle(Gbk(m_strServer) + ":" + std::to_string(m_nPort))));
}

void CIRCView::OnUpdateIRCStatus(platform::CCmdUI* ui) {
    if (m_bConnected) {
        QString text = QStringLiteral("IRC服务器:%1,端口:%2").arg(m_strServer).arg(m_nPort);
        if (!m_strQueueText.isEmpty())
            text += QStringLiteral(" ") + m_strQueueText;
        ui->SetText(text);
    } else if (m_state == State::Closed || m_state == State::Waiting || m_bReconnecting) {
        // The connection has gone: the pane reads as it does with no connection at all,
        // rather than naming a server that no longer listens.
        ui->SetText(IrcSession::UnknownStatusText());
    }
    // Never connected: the pane keeps its text.
}

bool CIRCView::OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) {
    return MessageMap().Dispatch(this, id, call, ui);
}
