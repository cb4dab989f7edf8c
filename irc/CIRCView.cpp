#include "CIRCView.h"

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCSocket.h"
#include "CInputEdit.h"
#include "CMDIFrameWnd.h"
#include "ChatTexts.h"
#include "Gbk.h"
#include "InputComfort.h"
#include "IrcDispatcher.h"
#include "IrcSession.h"
#include "OutgoingLines.h"
#include "Resource.h"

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
    OnSize();
}

CIRCView::~CIRCView() {
    if (CConnectDlg* dialog = m_pConnectDlg.data()) {
        dialog->disconnect(this);
        delete dialog;
    }
    if (m_pSocket) {
        m_pSocket->disconnect(this);
        const qintptr fd = m_pSocket->socketDescriptor();
        if (fd >= 0) {
            // Whatever is queued goes out first; then both directions are shut and what the
            // server still had on its way is read and thrown away. No QUIT is sent.
            m_pSocket->flush();
            ::shutdown(static_cast<int>(fd), SHUT_RDWR);
            m_pSocket->readAll();
            char discard[50];
            while (::recv(static_cast<int>(fd), discard, sizeof discard, MSG_DONTWAIT) > 0) {
            }
        }
        m_pSocket->abort();
        m_pSocket.reset();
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

void CIRCView::OnLineRefused(bool cut) {
    AppendColoredText(
        Gbk(cut ? QStringLiteral("发送的一行含有回车、换行或空字符，已在该处截断。\r\n")
                : QStringLiteral("发送的一行含有回车、换行或空字符或过长，未发送。\r\n")));
}

void CIRCView::ShowConnectDialog() {
    m_state = State::Dialog;
    // Without a parent of its own the dialog belongs to the main window.
    auto* dialog = new CConnectDlg(AfxGetMainWnd());
    m_pConnectDlg = dialog;
    connect(dialog, &QDialog::finished, this, &CIRCView::OnConnectDialogDone);
    dialog->open();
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
        return;
    }
    m_strServer = dialog->m_strServer;
    m_strNick = Gbk(dialog->m_strNick);
    m_strFullName = Gbk(dialog->m_strFullName);
    m_nPort = dialog->m_nPort;
    m_bAnswerQuestions = dialog->m_bAnswerQuestions;
    m_encoding = dialog->m_encoding;

    // One socket for every attempt of this window; it is not made anew after a failure.
    if (!m_pSocket) {
        m_pSocket = std::make_unique<CIRCSocket>(this);
        connect(m_pSocket.get(), &QAbstractSocket::connected, this, &CIRCView::OnConnected);
        // Errors and the end of the connection are taken up from the event loop, never
        // inside a call on the socket.
        connect(m_pSocket.get(), &QAbstractSocket::errorOccurred, this,
                [this] { QTimer::singleShot(0, this, &CIRCView::OnSocketError); });
        connect(m_pSocket.get(), &QAbstractSocket::disconnected, this,
                [this] { QTimer::singleShot(0, this, &CIRCView::OnSocketError); });
    }
    m_state = State::Connecting;
    if (m_nPort < 1 || m_nPort > 65535) {
        OnConnectFailed(); // no such port: the attempt fails as a refused one would
        return;
    }
    m_pSocket->connectToHost(m_strServer, static_cast<quint16>(m_nPort));
}

void CIRCView::OnConnected() {
    if (m_state != State::Connecting || !m_pSocket)
        return;
    m_state = State::Connected;
    m_bConnected = true;
    if (IrcSession* session = IrcSession::Current())
        session->SetConnection(m_pSocket.get());
    m_pSocket->ResetFraming();
    m_pSocket->SetNextReadHandler(
        [this](const std::vector<std::string>& lines) { OnFirstReply(lines); });
    // Lines that do not fit their buffer are not sent.
    if (auto nick = irc::BuildNickLine(m_strNick))
        m_pSocket->Send(*nick);
    if (auto user = irc::BuildUserLine(m_strNick, m_strFullName))
        m_pSocket->Send(*user);
}

void CIRCView::OnSocketError() {
    if (!m_pSocket)
        return;
    const auto state = m_pSocket->state();
    if (m_state == State::Connecting && state != QAbstractSocket::ConnectedState &&
        state != QAbstractSocket::HostLookupState && state != QAbstractSocket::ConnectingState)
        OnConnectFailed();
    else if (m_state == State::Connected && state != QAbstractSocket::ConnectedState)
        OnConnectionClosed();
}

void CIRCView::OnConnectFailed() {
    // No line end: the messages of repeated failures follow each other on one line.
    AppendColoredText(
        Gbk(QStringLiteral("连接到服务器失败.请确认服务器地址及端口是否正确，并重连!")));
    if (m_pSocket)
        m_pSocket->abort();
    ShowConnectDialog();
}

void CIRCView::OnConnectionClosed() {
    // What was received before the end is still shown.
    m_pSocket->OnReceive();
    m_state = State::Closed;
    m_bConnected = false;
    ClearMainFrameConnection();
    std::string notice = m_wndOutput->EndsWithLineEnd() ? std::string() : "\r\n";
    notice += Gbk(QStringLiteral("与服务器的连接已断开。")) + "\r\n";
    AppendColoredText(notice);
    DiscardSocket();
}

void CIRCView::DiscardSocket() {
    if (!m_pSocket)
        return;
    CIRCSocket* socket = m_pSocket.release();
    socket->disconnect(this);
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
        ui->SetText(QStringLiteral("IRC服务器:%1,端口:%2").arg(m_strServer).arg(m_nPort));
    } else if (m_state == State::Closed) {
        // The connection has gone: the pane reads as it does with no connection at all,
        // rather than naming a server that no longer listens.
        ui->SetText(IrcSession::UnknownStatusText());
    }
    // Never connected: the pane keeps its text.
}

bool CIRCView::OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) {
    return MessageMap().Dispatch(this, id, call, ui);
}
