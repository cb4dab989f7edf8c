#include "IrcRouter.h"

#include "AnswerBot.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMDIFrameWnd.h"
#include "ChannelName.h"
#include "ChatCommand.h"
#include "ConnectionTexts.h"
#include "DisplayLines.h"
#include "EventText.h"
#include "IrcConnection.h"
#include "IrcMessage.h"
#include "NetworkMemory.h"
#include "OutgoingLines.h"
#include "Resource.h"
#include "core/Codec.h"

#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

IrcRouter::IrcRouter(platform::CMDIFrameWnd* frame) : QObject(frame), m_frame(frame) {
    setObjectName(QStringLiteral("ircRouter"));
}

IrcRouter::~IrcRouter() {
    // The connection says QUIT as it goes; nothing of it reaches this router any more.
    if (IrcConnection* connection = m_connection.data()) {
        connection->disconnect(this);
        delete connection;
    }
}

QString IrcRouter::UnknownStatusText() {
    return QString::fromUtf8(irc::kUnknownStatusText);
}

// --- The server window and its connection ---

void IrcRouter::OpenServerWindow() {
    // A server window whose connection has ended (or was never made) asks again.
    if (CIRCView* view = ServerView()) {
        m_frame->Workspace()->setActiveSubWindow(m_frame->m_pServerFrame);
        view->OfferConnectDialog();
        return;
    }
    auto* connection = new IrcConnection(this);
    m_connection = connection;
    new AnswerBot(connection);
    new NetworkMemory(connection);
    // The remembered channels joined after the welcome get their windows as typed joins do.
    connect(connection, &IrcConnection::ChannelsRequested, this,
            [this](const QStringList& channels) {
                for (const QString& channel : channels) {
                    if (!FindChannelWindow(channel))
                        OpenChannelWindow(channel);
                }
                emit ChannelWindowsOpened();
            });
    connect(connection, &IrcConnection::StateChanged, this, &IrcRouter::OnConnectionState);
    connect(connection, &IrcConnection::Shown, this, &IrcRouter::OnShown);
    connect(connection, &IrcConnection::JoinAnswered, this, &IrcRouter::OnJoinAnswered);
    connect(connection, &IrcConnection::JoinForwarded, this, &IrcRouter::OnJoinForwarded);
    connect(connection, &IrcConnection::MembersChanged, this, &IrcRouter::OnMembersChanged);
    connect(connection, &IrcConnection::Renamed, this, &IrcRouter::OnRenamed);
    connect(connection, &IrcConnection::OwnLine, this, &IrcRouter::OnOwnLine);
    connect(connection, &IrcConnection::SliceBegins, this,
            [this] { m_batch = std::make_unique<PaneBatch>(); });
    connect(connection, &IrcConnection::SliceEnds, this, [this] { m_batch.reset(); });
    connect(connection, &QObject::destroyed, this, [this] { m_batch.reset(); });
    for (CIRCRView* window : ChannelWindows())
        window->SetConnection(connection);

    auto* frame = new CTheChildFrame();
    m_frame->m_pServerFrame = frame;
    auto* view = new CIRCView(connection);
    frame->setWidget(view);
    frame->setWindowTitle(LoadResString(IDR_IRCTYPE));
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(IDR_IRCTYPE)));
    connect(frame, &QObject::destroyed, this, &IrcRouter::OnServerFrameGone);
    connect(view, &CIRCView::LineTyped, this,
            [this](const QString& line) { HandleInputLine(line, nullptr); });
    connect(view, &CIRCView::DialogChanged, this, &IrcRouter::UpdateOpenCommand);
    connect(view, &CIRCView::LinkActivated, this,
            [this](const QString& link) { OnLinkActivated(link, nullptr); });
    m_frame->AddChildFrame(frame);
    view->OnInitialUpdate();
    UpdateOpenCommand();
}

void IrcRouter::OnServerFrameGone() {
    m_frame->m_pServerFrame = nullptr;
    if (IrcConnection* connection = m_connection.data()) {
        // Closing the server window ends its connection: the server hears QUIT.
        m_connection = nullptr;
        connection->disconnect(this);
        connection->Quit();
        delete connection;
    }
    m_batch.reset();
    OnConnectionState();
}

CIRCView* IrcRouter::ServerView() const {
    CTheChildFrame* child = m_frame->m_pServerFrame;
    return child ? qobject_cast<CIRCView*>(child->GetActiveView()) : nullptr;
}

bool IrcRouter::IsConnected() const {
    return m_connection && m_connection->IsConnected();
}

void IrcRouter::OnConnectionState() {
    UpdateOpenCommand();
    m_frame->StateChanged();
    const bool connected = IsConnected();
    if (connected != m_connected) {
        m_connected = connected;
        emit ConnectionChanged(connected);
    }
}

void IrcRouter::UpdateOpenCommand() {
    const CIRCView* view = ServerView();
    const bool canOpen =
        !view || (!view->ConnectDialog() && !(m_connection && m_connection->IsActive()));
    if (m_frame->m_bCanOpenIRC != canOpen) {
        m_frame->m_bCanOpenIRC = canOpen;
        m_frame->StateChanged();
    }
}

// --- Channel and private windows ---

CIRCRView* IrcRouter::OpenChannelWindow(const QString& target) {
    auto* frame = new CTheChildFrame();
    m_frame->m_pChannelFrame = frame;
    auto* view = new CIRCRView();
    frame->setWidget(view);
    frame->setWindowTitle(LoadResString(IDR_IRCTYPE));
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(IDR_IRCTYPE)));
    // The main frame's newest channel frame must not outlive it.
    platform::CMDIFrameWnd* mainFrame = m_frame;
    connect(frame, &QObject::destroyed, this, [mainFrame, frame] {
        if (mainFrame->m_pChannelFrame == frame)
            mainFrame->m_pChannelFrame = nullptr;
    });
    WireChannelWindow(view);
    m_frame->AddChildFrame(frame);
    view->OnInitialUpdate();
    if (!target.isEmpty())
        view->SetTarget(target);
    return view;
}

void IrcRouter::WireChannelWindow(CIRCRView* window) {
    window->SetConnection(m_connection.data());
    connect(window, &CIRCRView::LineTyped, this,
            [this, window](const QString& line) { HandleInputLine(line, window); });
    connect(window, &CIRCRView::Closing, this, [this, window] { LeaveWithWindow(window); });
    connect(window, &CIRCRView::LinkActivated, this,
            [this, window](const QString& link) { OnLinkActivated(link, window); });
    emit ChannelWindowOpened(window);
}

std::vector<CIRCRView*> IrcRouter::ChannelWindows() const {
    std::vector<CIRCRView*> windows;
    if (!m_frame->Workspace())
        return windows;
    for (QMdiSubWindow* child : m_frame->Workspace()->subWindowList()) {
        auto* childFrame = qobject_cast<CTheChildFrame*>(child);
        if (auto* view =
                childFrame ? qobject_cast<CIRCRView*>(childFrame->GetActiveView()) : nullptr)
            windows.push_back(view);
    }
    return windows;
}

namespace {

irc::CaseMapping MappingOf(const IrcConnection* connection) {
    return connection ? connection->Chat().Support().Mapping() : irc::CaseMapping::Rfc1459;
}

} // namespace

std::string IrcRouter::WireName(const QString& name) const {
    if (const IrcConnection* connection = m_connection.data())
        return connection->WireName(name);
    return ornex::text::Utf8ToGbk(name.toStdString(), ornex::text::Unmappable::QuestionMark);
}

QString IrcRouter::Name(std::string_view wire) const {
    if (const IrcConnection* connection = m_connection.data())
        return connection->Name(wire);
    return QString::fromStdString(ornex::text::GbkToUtf8(wire));
}

// Names are compared as the server compares them: their wire bytes, folded by its case rules.
CIRCRView* IrcRouter::FindChannelWindow(const QString& name) const {
    const irc::CaseMapping mapping = MappingOf(m_connection.data());
    const std::string channel = WireName(name);
    const std::vector<CIRCRView*> windows = ChannelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (irc::SameChannel(WireName((*it)->m_strChannel), channel, mapping))
            return *it;
    }
    return nullptr;
}

CIRCRView* IrcRouter::FindPrivateWindow(const QString& name) const {
    const std::string nick = WireName(name);
    if (nick.empty() || irc::IsChannelName(nick))
        return nullptr;
    const irc::CaseMapping mapping = MappingOf(m_connection.data());
    const std::vector<CIRCRView*> windows = ChannelWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const std::string other = WireName((*it)->m_strChannel);
        if (!irc::IsChannelName(other) && irc::SameName(other, nick, mapping))
            return *it;
    }
    return nullptr;
}

CIRCRView* IrcRouter::PrivateWindow(const QString& nick, bool raise) {
    if (CIRCRView* window = FindPrivateWindow(nick))
        return window;
    if (nick.isEmpty())
        return nullptr;
    QMdiArea* area = m_frame->Workspace();
    QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
    CIRCRView* window = OpenChannelWindow(nick);
    if (!raise && active && area)
        area->setActiveSubWindow(active);
    return window;
}

CIRCRView* IrcRouter::ActiveChannelWindow() const {
    return qobject_cast<CIRCRView*>(m_frame->GetActiveView());
}

void IrcRouter::LeaveWithWindow(CIRCRView* window) {
    IrcConnection* connection = m_connection.data();
    if (!connection)
        return;
    const std::string channel = WireName(window->m_strChannel);
    for (CIRCRView* other : ChannelWindows()) {
        if (other != window && irc::SameChannel(WireName(other->m_strChannel), channel,
                                                connection->Chat().Support().Mapping()))
            return; // another window of the channel stays open
    }
    if (connection->IsConnected() &&
        connection->Chat().Lists().IsJoined(channel, connection->Chat().Support())) {
        connection->Leave(window->m_strChannel); // forgotten once its PART comes back
    } else if (NetworkMemory* memory = NetworkMemory::Of(connection)) {
        memory->Forget(window->m_strChannel);
    }
}

// --- What the connection shows ---

void IrcRouter::ShowInServerWindow(const QString& text) {
    if (CIRCView* server = ServerView())
        server->AppendColoredUnicode(text);
}

void IrcRouter::OnShown(int place, const QString& window, const QString& text, bool said) {
    CIRCRView* view = nullptr;
    switch (place) {
    case irc::ShownEvent::ChannelWindow:
        view = FindChannelWindow(window);
        break;
    case irc::ShownEvent::PrivateWindow:
        view = PrivateWindow(window, false);
        break;
    case irc::ShownEvent::PrivateWindowIfOpen:
        // Only for a window that is open: nowhere else, not even the server window.
        view = FindPrivateWindow(window);
        if (!view)
            return;
        break;
    default:
        break;
    }
    if (!view) {
        ShowInServerWindow(text);
        return;
    }
    view->AppendReceived(text, said);
    if (said)
        emit MessageShown(view, PlainShownText(text), place != irc::ShownEvent::ChannelWindow);
}

void IrcRouter::OnJoinAnswered(const QString& channel, const QString& text) {
    if (CIRCRView* window = FindChannelWindow(channel))
        window->AppendReceived(text, false);
}

// --- Links ---

void IrcRouter::OnLinkActivated(const QString& link, CIRCRView* window) {
    const QString scheme = link.section(QStringLiteral("://"), 0, 0).toLower();
    if (link.contains(QStringLiteral("://")) &&
        (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))) {
        OpenWebLink(QUrl(link, QUrl::TolerantMode));
        return;
    }
    QString channel = link;
    if (scheme == QStringLiteral("irc") || scheme == QStringLiteral("ircs")) {
        // irc://host[:port]/channel: the channel is joined when the host is this
        // connection's (or not named).
        const QUrl url(link, QUrl::TolerantMode);
        const IrcConnection* connection = m_connection.data();
        if (!url.host().isEmpty() && connection &&
            url.host().compare(connection->Settings().server, Qt::CaseInsensitive) != 0)
            return;
        const QString rest = link.section(QStringLiteral("://"), 1);
        channel = QUrl::fromPercentEncoding(rest.section(u'/', 1).section(u'?', 0, 0).toUtf8())
                      .section(u',', 0, 0);
        const QString types = connection
                                  ? QString::fromLatin1(connection->Chat().Support().ChannelTypes())
                                  : QStringLiteral("#&");
        if (!channel.isEmpty() && !types.contains(channel.front()))
            channel.prepend(u'#');
    }
    if (channel.isEmpty() || channel.contains(u' '))
        return;
    HandleInputLine(QStringLiteral("/join ") + channel, window);
}

void IrcRouter::OpenWebLink(const QUrl& url) {
    if (!url.isValid())
        return;
    const QString host = url.host().toLower();
    if (m_trustedHosts.contains(host)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // One question per host and run: the address is shown as it will be opened.
    auto* box = new QMessageBox(
        QMessageBox::Question, LoadResString(IDS_OPEN_LINK_TITLE),
        LoadResString(IDS_OPEN_LINK_QUESTION).arg(url.toDisplayString(QUrl::FullyDecoded)),
        QMessageBox::Yes | QMessageBox::No, m_frame);
    box->setObjectName(QStringLiteral("openLinkQuestion"));
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [this, url, host](int result) {
        if (result != QMessageBox::Yes)
            return;
        m_trustedHosts.insert(host);
        QDesktopServices::openUrl(url);
    });
    box->open();
}

void IrcRouter::OnJoinForwarded(const QString& channel, const QString& to) {
    if (CIRCRView* window = FindChannelWindow(channel))
        window->SetTarget(to);
}

void IrcRouter::OnMembersChanged(const QString& channel) {
    const IrcConnection* connection = m_connection.data();
    CIRCRView* window = connection ? FindChannelWindow(channel) : nullptr;
    if (!window)
        return;
    QStringList names;
    for (const std::string& name :
         connection->Chat().Lists().Names(WireName(channel), connection->Chat().Support()))
        names.push_back(connection->Name(name));
    window->SetMembers(names);
}

void IrcRouter::OnRenamed(const QString& from, const QString& to) {
    if (CIRCRView* window = FindPrivateWindow(from))
        window->SetTarget(to);
}

void IrcRouter::OnOwnLine(const QString& target, const QString& text) {
    // The window of that channel, or the private window of that nick, when one is open,
    // else the active channel window.
    CIRCRView* own = irc::IsChannelName(WireName(target)) ? FindChannelWindow(target)
                                                          : FindPrivateWindow(target);
    if (CIRCRView* window = own ? own : ActiveChannelWindow())
        window->AppendUnicode(text);
}

// --- Typed lines ---

void IrcRouter::HandleInputLine(const QString& typed, CIRCRView* view) {
    IrcConnection* connection = m_connection.data();
    static const irc::ServerSupport kNoServer;
    // The command is read in wire bytes, as the server will read it.
    const std::string ownNick =
        connection ? connection->WireName(connection->Nick()) : std::string();
    const irc::TextEncoding own = connection ? connection->Encoding() : irc::TextEncoding::Gbk;
    // Plain text that GBK cannot hold goes in UTF-8 even on a GBK connection, rather than with
    // "?" in its place; commands keep the connection's encoding, as the names in them must.
    const irc::OutgoingText wire =
        !typed.startsWith(u'/')
            ? irc::EncodeOutgoing(typed.toStdString(), own)
            : irc::OutgoingText{own == irc::TextEncoding::Utf8
                                    ? typed.toStdString()
                                    : ornex::text::Utf8ToGbk(typed.toStdString(),
                                                             ornex::text::Unmappable::QuestionMark),
                                own};
    const irc::TextEncoding encoding = wire.encoding;
    const std::string& line = wire.bytes;
    const std::string target = view ? WireName(view->m_strChannel) : std::string();
    const irc::CommandContext context{
        ownNick, target, connection ? connection->Chat().Support() : kNoServer, encoding};
    const irc::ChatCommand command = irc::ParseChatCommand(line, context);

    const bool sends = !command.lines.empty();
    if (sends && !(connection && connection->IsConnected())) {
        if (view) {
            // On a line of its own.
            view->AppendUnicode(
                (view->m_wndOutput->EndsWithLineEnd() ? QString() : QStringLiteral("\n")) +
                QString::fromUtf8(irc::kNotConnectedText) + u'\n');
        }
        return;
    }

    if (command.kind == irc::ChatCommand::Join) {
        if (NetworkMemory* memory = NetworkMemory::Of(connection))
            memory->TypedJoin(command.lines);
        // One window per channel: an open one is raised (and joined again when it has left
        // the channel), a new one opened for the rest.
        for (const std::string& wire : command.openWindows) {
            const QString channel = Name(wire);
            const bool joined =
                connection->Chat().Lists().IsJoined(wire, connection->Chat().Support());
            CIRCRView* window = FindChannelWindow(channel);
            if (window) {
                auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
                if (QMdiArea* area = sub ? sub->mdiArea() : nullptr)
                    area->setActiveSubWindow(sub);
            } else {
                window = OpenChannelWindow(channel);
            }
            if (!joined)
                connection->ExpectJoinReply(channel);
        }
    }
    if (command.kind == irc::ChatCommand::Names) {
        for (const std::string& wire : command.lines) {
            const irc::IrcMessage names = irc::SplitIrcMessage(wire);
            if (!names.params.empty())
                connection->AskedForNames(Name(names.params[0]));
        }
    }
    for (const std::string& wire : command.lines)
        connection->Send(wire);

    for (const irc::CommandOutput& output : command.shown) {
        const QString text =
            connection
                ? connection->Decode(irc::WithLineEnd(output.text), encoding)
                : QString::fromStdString(ornex::text::GbkToUtf8(irc::WithLineEnd(output.text)));
        CIRCRView* window = nullptr;
        switch (output.place) {
        case irc::CommandOutput::ThisWindow:
            window = view;
            break;
        case irc::CommandOutput::ChannelWindow:
            window = FindChannelWindow(Name(output.window));
            break;
        case irc::CommandOutput::PrivateWindow:
            window = PrivateWindow(Name(output.window));
            break;
        }
        if (window)
            window->AppendUnicode(text);
        else
            ShowInServerWindow(text);
    }
}
