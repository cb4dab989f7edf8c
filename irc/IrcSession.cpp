#include "IrcSession.h"

#include "CIRCRView.h"
#include "CIRCSocket.h"
#include "CIRCView.h"
#include "CMDIFrameWnd.h"
#include "CaseMapping.h"
#include "ChannelName.h"
#include "ChatLines.h"
#include "Gbk.h"
#include "IrcDispatcher.h"
#include "OutgoingLines.h"
#include "Resource.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

IrcSession::IrcSession(platform::CMDIFrameWnd* frame) : QObject(frame), m_pFrame(frame) {
    setObjectName(QStringLiteral("ircSession"));
}

IrcSession* IrcSession::Current() {
    platform::CMDIFrameWnd* frame = AfxGetMainWnd();
    return frame ? frame->findChild<IrcSession*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QString IrcSession::UnknownStatusText() {
    return QStringLiteral("IRC状态：未知");
}

void IrcSession::SetConnection(CIRCSocket* socket) {
    const bool connected = socket != nullptr;
    m_pIRCSocket = socket;
    if (m_bIRCConnected == connected)
        return;
    m_bIRCConnected = connected;
    m_pFrame->StateChanged();
    emit ConnectionChanged(connected);
}

void IrcSession::SendChannelText(const std::string& target, const std::string& text,
                                 irc::SendKind kind, const std::string& asker) {
    if (!m_pIRCSocket)
        return;
    // A long text goes as several lines, none over the server's 512 bytes. Only the text is
    // ever shortened: a target that leaves no room for any text gets nothing.
    const std::vector<std::string> lines = irc::BuildChannelTextLines(target, text);
    if (lines.empty() && m_pIRCSocket->m_pView) {
        m_pIRCSocket->m_pView->AppendColoredText(
            platform::ToGbk(QStringLiteral("名称过长或含有换行，未向其发送：")) + target + "\r\n");
    }
    for (const std::string& line : lines)
        m_pIRCSocket->Send(line, kind, asker);
}

void IrcSession::AppendCRLF(std::string& line) {
    irc::AppendCRLF(line);
}

void IrcSession::JoinChannel(const std::string& channel) {
    // Neither this nor the names request waits for the server; the replies are taken up by
    // the server window's dispatcher.
    if (!m_pIRCSocket)
        return;
    CIRCSocket* socket = m_pIRCSocket;
    CIRCRView* view = OpenChannelWindow();
    if (!view)
        return;
    view->SetTarget(channel);
    // A JOIN line that does not fit its buffer is not sent; then no reply is due either.
    std::optional<std::string> line = irc::BuildJoinLine(channel);
    if (!line)
        return;
    socket->Send(*line);
    // The reply to it, in whatever read it comes, is shown in words in the new window; then
    // the names request and, once its reply is in, the greeting.
    if (IrcDispatcher* dispatcher = IrcDispatcher::ForView(socket->m_pView))
        dispatcher->ExpectJoinReply(view);
}

void IrcSession::SendNames(const std::string& channel) {
    if (!m_pIRCSocket)
        return;
    if (auto line = irc::BuildNamesLine(channel))
        m_pIRCSocket->Send(*line);
}

CIRCRView* IrcSession::OpenChannelWindow() {
    m_pFrame->OpenChild<CIRCRView>(m_pFrame->m_pChannelFrame, IDR_IRCTYPE);
    CTheChildFrame* child = m_pFrame->m_pChannelFrame;
    return child ? qobject_cast<CIRCRView*>(child->GetActiveView()) : nullptr;
}

std::vector<CIRCRView*> IrcSession::ChannelWindows() const {
    std::vector<CIRCRView*> windows;
    if (!m_pFrame->Workspace())
        return windows;
    for (QMdiSubWindow* child : m_pFrame->Workspace()->subWindowList()) {
        auto* childFrame = qobject_cast<CTheChildFrame*>(child);
        if (auto* view =
                childFrame ? qobject_cast<CIRCRView*>(childFrame->GetActiveView()) : nullptr)
            windows.push_back(view);
    }
    return windows;
}

irc::CaseMapping IrcSession::NameMapping() const {
    CIRCView* server = ServerView();
    const IrcDispatcher* dispatcher =
        server ? server->findChild<IrcDispatcher*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    return dispatcher ? dispatcher->Chat().Support().Mapping() : irc::CaseMapping::Rfc1459;
}

CIRCRView* IrcSession::FindChannelWindow(std::string_view channel) const {
    const irc::CaseMapping mapping = NameMapping();
    const std::vector<CIRCRView*> windows = ChannelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (irc::SameChannel((*it)->m_strChannel, channel, mapping))
            return *it;
    }
    return nullptr;
}

CIRCRView* IrcSession::FindPrivateWindow(std::string_view nick) const {
    if (nick.empty() || irc::IsChannelName(nick))
        return nullptr;
    const irc::CaseMapping mapping = NameMapping();
    const std::vector<CIRCRView*> windows = ChannelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!irc::IsChannelName((*it)->m_strChannel) &&
            irc::SameName((*it)->m_strChannel, nick, mapping))
            return *it;
    }
    return nullptr;
}

CIRCRView* IrcSession::PrivateWindow(std::string_view nick, bool raise) {
    if (CIRCRView* window = FindPrivateWindow(nick))
        return window;
    if (nick.empty())
        return nullptr;
    QMdiArea* area = m_pFrame->Workspace();
    QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
    CIRCRView* window = OpenChannelWindow();
    if (window)
        window->SetTarget(std::string(nick));
    if (!raise && active && area)
        area->setActiveSubWindow(active);
    return window;
}

void IrcSession::LeaveWithWindow(CIRCRView* window) {
    CIRCView* server = ServerView();
    if (!m_pIRCSocket || !server)
        return;
    // The window keeps the channel as typed: leading space, maybe a key after it.
    std::string_view channel = window->m_strChannel;
    channel.remove_prefix(std::min(channel.find_first_not_of(' '), channel.size()));
    channel = channel.substr(0, channel.find(' '));
    const irc::ChatState& chat = IrcDispatcher::ForView(server)->Chat();
    if (!irc::IsChannelName(channel) || !chat.Lists().IsJoined(channel, chat.Support()))
        return;
    for (CIRCRView* other : ChannelWindows()) {
        if (other != window &&
            irc::SameChannel(other->m_strChannel, channel, chat.Support().Mapping()))
            return; // another window of the channel stays open
    }
    if (auto line = irc::BuildPartLine(channel, {}, irc::TextEncoding::Gbk))
        m_pIRCSocket->Send(*line);
}

CIRCView* IrcSession::ServerView() const {
    CTheChildFrame* child = m_pFrame->m_pServerFrame;
    return child ? qobject_cast<CIRCView*>(child->GetActiveView()) : nullptr;
}

CIRCRView* IrcSession::ActiveChannelWindow() const {
    return qobject_cast<CIRCRView*>(m_pFrame->GetActiveView());
}
