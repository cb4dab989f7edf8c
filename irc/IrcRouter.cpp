/*
 * Ties IRC connections to their windows in the MDI workspace and turns typed lines and clicked
 * links into commands on the right connection. m_networks keeps one record per server window, in
 * the order they were opened, with the connection, its frame and the state shared between
 * handlers. Incoming traffic arrives as signals wired in WireConnection and is matched to a window
 * by wire name and the server's case rules; shown text that finds no window usually ends in the
 * server window. Typed lines go the other way through HandleInputLine, which prepares windows and
 * expected replies before it sends. A connection has to be in m_networks before its signals
 * matter, because the handlers look it up there.
 */
#include "IrcRouter.h"

#include "AnswerBot.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMDIFrameWnd.h"
#include "CaseMapping.h"
#include "ChannelName.h"
#include "ChatCommand.h"
#include "CmdUI.h"
#include "ConnectionTexts.h"
#include "DisplayLines.h"
#include "EventText.h"
#include "IrcConnection.h"
#include "IrcMessage.h"
#include "NetworkMemory.h"
#include "OutgoingLines.h"
#include "Reconnect.h"
#include "Resource.h"
#include "Strings.h"
#include "TypedLine.h"
#include "core/Codec.h"
#include "core/Limits.h"

#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

// Without a connection no server has announced its case rules, so names fold as in RFC 1459, where
// "[" and "{" are the same letter in two cases.
irc::CaseMapping MappingOf(const IrcConnection* connection) {
    return connection ? connection->Chat().Support().Mapping() : irc::CaseMapping::Rfc1459;
}

// The bytes a name has on the wire, which is the form the irc:: comparisons here work on. With no
// connection to name an encoding, GBK is taken.
std::string WireNameOf(const IrcConnection* connection, const QString& name) {
    if (connection)
        return connection->WireName(name);
    return ornex::text::Utf8ToGbk(name.toStdString(), ornex::text::Unmappable::QuestionMark);
}

// The way back from WireNameOf, with the same GBK fallback, so a name survives the round trip when
// there is no connection.
QString NameOf(const IrcConnection* connection, std::string_view wire) {
    if (connection)
        return connection->Name(wire);
    return QString::fromStdString(ornex::text::GbkToUtf8(wire));
}

// Null for a null window and for a subwindow that is not a CTheChildFrame, so callers can pass
// activeSubWindow() unchecked.
CView* ViewOf(const QMdiSubWindow* window) {
    auto* frame = qobject_cast<const CTheChildFrame*>(window);
    return frame ? frame->GetActiveView() : nullptr;
}

// text on a line of its own in window.
void AppendOwnLine(CIRCRView* window, const QString& text) {
    // The line end in front is added only when the pane's text does not already end with one;
    // otherwise the notice would follow a blank line.
    window->AppendUnicode(
        (window->m_wndOutput->EndsWithLineEnd() ? QString() : QStringLiteral("\n")) + text + u'\n');
}

} // namespace

// The frame is the QObject parent, so the router is destroyed with it and m_frame needs no
// lifetime check here.
IrcRouter::IrcRouter(platform::CMDIFrameWnd* frame) : QObject(frame), m_frame(frame) {
    setObjectName(QStringLiteral("ircRouter"));
}

IrcRouter::~IrcRouter() {
    // Each connection says QUIT as it goes; nothing of it reaches this router any more.
    for (const std::unique_ptr<Network>& network : m_networks) {
        if (IrcConnection* connection = network->connection.data()) {
            connection->disconnect(this);
            // The connections are children of this object and QObject's destructor would delete
            // them too, but only after m_networks is gone. Here they go while the members still
            // exist, and after the disconnect so that a last signal runs no handler.
            delete connection;
        }
    }
}

QString IrcRouter::UnknownStatusText() {
    return QString::fromUtf8(irc::kUnknownStatusText);
}

// --- Server windows and their connections ---

IrcRouter::Network* IrcRouter::NetworkOf(const IrcConnection* connection) const {
    // The null test keeps a null argument from matching a record whose own connection pointer has
    // become null.
    for (const std::unique_ptr<Network>& network : m_networks) {
        if (connection && network->connection.data() == connection)
            return network.get();
    }
    return nullptr;
}

// Turns an optional connection into a usable one: a registered one is returned as it is, while
// null or an unregistered one becomes the current connection. A lookup that passes an unregistered
// connection therefore searches the current one's windows. The result is null when no connection
// exists at all.
IrcConnection* IrcRouter::Resolve(const IrcConnection* connection) const {
    if (Network* network = NetworkOf(connection))
        return network->connection.data();
    return CurrentConnection();
}

void IrcRouter::OpenServerWindow() {
    // A server window that never got a connection up is asked again rather than joined by
    // another empty one.
    for (const std::unique_ptr<Network>& network : m_networks) {
        IrcConnection* connection = network->connection.data();
        CIRCView* view = ServerView(connection);
        // All four must hold before a window is reused: it has its view, the connection is idle,
        // the last recorded state was not up, and no channel or private window belongs to it. One
        // such window left open is enough to get a new server window instead.
        if (view && connection->GetState() == IrcConnection::State::Idle && !network->wasUp &&
            ChannelWindowsOf(connection).empty()) {
            m_frame->Workspace()->setActiveSubWindow(network->frame.data());
            view->OfferConnectDialog();
            return;
        }
    }
    auto* connection = new IrcConnection(this);
    auto network = std::make_unique<Network>();
    // Only the connection is stored here; neither object made next is kept by the router. The
    // NetworkMemory is fetched again through NetworkMemory::Of when a channel is joined or left.
    network->connection = connection;
    new AnswerBot(connection);
    new NetworkMemory(connection);
    // The remembered channels joined after the welcome get their windows as typed joins do.
    connect(connection, &IrcConnection::ChannelsRequested, this,
            [this, connection](const QStringList& channels) {
                // A channel that still has a window, such as one kept open over a lost connection,
                // is not given a second one.
                for (const QString& channel : channels) {
                    if (!FindChannelWindow(channel, connection))
                        OpenChannelWindow(channel, connection);
                }
                // Sent once after the whole list, even when each channel already had its window.
                emit ChannelWindowsOpened();
            });

    auto* frame = new CTheChildFrame();
    network->frame = frame;
    // Registered with its frame before any signal is wired: NetworkOf and ServerView search this
    // list, and a handler that ran earlier would not find its own network. The local pointer is
    // empty after the move, so code below uses frame and connection.
    m_networks.push_back(std::move(network));
    WireConnection(connection);
    m_frame->m_pServerFrame = frame;
    auto* view = new CIRCView(connection);
    frame->setWidget(view);
    frame->setWindowTitle(LoadResString(IDR_IRCTYPE));
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(IDR_IRCTYPE)));
    // The frame's end is what ends the connection. The lambda carries the connection because the
    // destroyed frame can no longer be asked for its view.
    connect(frame, &QObject::destroyed, this,
            [this, connection] { OnServerFrameGone(connection); });
    // The connection is passed explicitly and the window as null, so a line typed here goes to
    // this server whichever window is active, and its output for "this window" lands in the server
    // window.
    connect(view, &CIRCView::LineTyped, this, [this, connection](const QString& line) {
        HandleInputLine(line, nullptr, connection);
    });
    connect(view, &CIRCView::DialogChanged, this, &IrcRouter::UpdateOpenCommand);
    connect(view, &CIRCView::Opened, this, [this, connection] { OnOpened(connection); });
    connect(view, &CIRCView::LinkActivated, this, [this, connection](const QString& link) {
        OnLinkActivated(link, nullptr, connection);
    });
    m_frame->AddChildFrame(frame);
    view->OnInitialUpdate();
    UpdateOpenCommand();
    // Called by hand to set the menu, the status and the connected flag for the new window,
    // without waiting for the connection's first state change.
    OnConnectionState(connection);
}

// All of these use this object as receiver, so a single connection->disconnect(this) cuts them
// together. Teardown relies on that, and a signal wired without the receiver would escape it.
void IrcRouter::WireConnection(IrcConnection* connection) {
    connect(connection, &IrcConnection::StateChanged, this,
            [this, connection] { OnConnectionState(connection); });
    connect(connection, &IrcConnection::Welcomed, this,
            [this, connection] { OnWelcomed(connection); });
    connect(connection, &IrcConnection::Shown, this,
            [this, connection](int place, const QString& window, const QString& text, bool said) {
                OnShown(connection, place, window, text, said);
            });
    connect(connection, &IrcConnection::JoinAnswered, this,
            [this, connection](const QString& channel, const QString& text) {
                OnJoinAnswered(connection, channel, text);
            });
    connect(connection, &IrcConnection::JoinForwarded, this,
            [this, connection](const QString& channel, const QString& to) {
                OnJoinForwarded(connection, channel, to);
            });
    connect(connection, &IrcConnection::MembersChanged, this,
            [this, connection](const QString& channel) { OnMembersChanged(connection, channel); });
    connect(connection, &IrcConnection::Renamed, this,
            [this, connection](const QString& from, const QString& to) {
                OnRenamed(connection, from, to);
            });
    connect(connection, &IrcConnection::OwnLine, this,
            [this, connection](const QString& target, const QString& text) {
                OnOwnLine(connection, target, text);
            });
    // The batch lives exactly as long as one slice of incoming lines: what the slice shows is
    // gathered and written to the panes when the batch is destroyed. If the network has been
    // removed in the meantime, both handlers do nothing.
    connect(connection, &IrcConnection::SliceBegins, this, [this, connection] {
        if (Network* network = NetworkOf(connection))
            network->batch = std::make_unique<PaneBatch>();
    });
    connect(connection, &IrcConnection::SliceEnds, this, [this, connection] {
        if (Network* network = NetworkOf(connection))
            network->batch.reset();
    });
}

void IrcRouter::OnServerFrameGone(IrcConnection* connection) {
    const auto found =
        std::find_if(m_networks.begin(), m_networks.end(), [&](const std::unique_ptr<Network>& n) {
            return n->connection.data() == connection;
        });
    if (found == m_networks.end())
        return;
    // Taken out of the list first, so that lookups made during the teardown no longer find this
    // network, while the record itself lives until the function returns.
    std::unique_ptr<Network> network = std::move(*found);
    m_networks.erase(found);
    // Ends an open batch while the channel windows still exist, since closing them below would
    // leave its pending text without a pane.
    network->batch.reset();
    if (connection) {
        // Closing the server window ends its connection: the server hears QUIT, and the
        // connection's channel and private windows close with it.
        connection->disconnect(this);
        // Sent after the disconnect, so the state change it causes does not come back through
        // OnConnectionState for a network that is already off the list.
        connection->Quit();
        for (CIRCRView* window : ChannelWindowsOf(connection)) {
            // Closed with the connection, not left by the user: its channel stays remembered.
            window->disconnect(this);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
                sub->close();
        }
        // Deleted last, because the loop above selects the windows by this pointer.
        delete connection;
    }
    UpdateNewestServerFrame();
    UpdateOpenCommand();
    m_frame->StateChanged();
    // Asked again after the removal: another network may now be current, and listeners hear of it
    // only if the answer differs from the one last announced.
    const bool connected = IsConnected();
    if (connected != m_connected) {
        m_connected = connected;
        emit ConnectionChanged(connected);
    }
}

// Records are appended as windows open, so the last one that still has a frame is the newest. With
// none left the main frame's pointer becomes null instead of dangling.
void IrcRouter::UpdateNewestServerFrame() {
    CTheChildFrame* newest = nullptr;
    for (const std::unique_ptr<Network>& network : m_networks) {
        if (network->frame)
            newest = network->frame.data();
    }
    m_frame->m_pServerFrame = newest;
}

std::vector<IrcConnection*> IrcRouter::Connections() const {
    std::vector<IrcConnection*> connections;
    for (const std::unique_ptr<Network>& network : m_networks) {
        if (network->connection)
            connections.push_back(network->connection.data());
    }
    return connections;
}

// Works for server, channel and private windows alike. Null means another kind of window or a
// channel window that has no connection.
IrcConnection* IrcRouter::ConnectionOfWindow(const QMdiSubWindow* window) const {
    CView* view = ViewOf(window);
    if (auto* channel = qobject_cast<CIRCRView*>(view))
        return channel->Connection();
    if (auto* server = qobject_cast<CIRCView*>(view))
        return server->Connection();
    return nullptr;
}

// The connection the user is working with: that of the active window, else the most recently
// opened one. With networks A and B opened in that order and no IRC window active, the answer is
// B; activating one of A's windows makes it A. Status text, IsConnected and lines without an
// explicit connection follow this choice.
IrcConnection* IrcRouter::CurrentConnection() const {
    QMdiArea* area = m_frame->Workspace();
    if (IrcConnection* active = area ? ConnectionOfWindow(area->activeSubWindow()) : nullptr)
        return active;
    for (auto it = m_networks.rbegin(); it != m_networks.rend(); ++it) {
        if ((*it)->connection)
            return (*it)->connection.data();
    }
    return nullptr;
}

// Only null falls back to the current connection. An unregistered connection gives null here,
// unlike Resolve, so its text is not shown in another network's server window.
CIRCView* IrcRouter::ServerView(const IrcConnection* connection) const {
    const Network* network = NetworkOf(connection ? connection : CurrentConnection());
    return network && network->frame ? qobject_cast<CIRCView*>(network->frame->GetActiveView())
                                     : nullptr;
}

// Speaks for the current connection, not for all of them: it can be false while another network is
// up.
bool IrcRouter::IsConnected() const {
    const IrcConnection* connection = CurrentConnection();
    return connection && connection->IsConnected();
}

void IrcRouter::OnConnectionState(IrcConnection* connection) {
    if (Network* network = NetworkOf(connection)) {
        const bool up = connection->IsConnected();
        // Acts on the step from up to down alone. wasUp holds the state seen at the previous
        // change, so a failed attempt (down to down) leaves the windows untouched, and a loss is
        // reported once. The update below must stay behind this test.
        if (network->wasUp && !up) {
            // Nothing stale: every window of the connection says it has ended, and its
            // channels are no longer taken for joined.
            const QString text = LoadResString(IDS_IRC_CONNECTION_ENDED);
            for (CIRCRView* window : ChannelWindowsOf(connection))
                window->SetLeft(text);
        }
        network->wasUp = up;
    }
    UpdateOpenCommand();
    m_frame->StateChanged();
    const bool connected = IsConnected();
    if (connected != m_connected) {
        m_connected = connected;
        emit ConnectionChanged(connected);
    }
}

void IrcRouter::OnOpened(IrcConnection* connection) {
    // A connection opened to the server and port of one that has ended takes that one's
    // windows over: they are joined again once it is welcomed.
    const IrcConnectionSettings& settings = connection->Settings();
    for (IrcConnection* other : Connections()) {
        // Takes over only from a different connection that is no longer active, with the same
        // server name in any case and the same port; 6667 and 6697 on one server count as
        // different places. The windows keep their left state, which is how OnWelcomed knows to
        // join them again.
        if (other == connection || other->IsActive() ||
            other->Settings().server.compare(settings.server, Qt::CaseInsensitive) != 0 ||
            other->Settings().port != settings.port)
            continue;
        for (CIRCRView* window : ChannelWindowsOf(other))
            window->SetConnection(connection);
    }
}

void IrcRouter::OnWelcomed(IrcConnection* connection) {
    // A lost connection that comes back joins its channels itself.
    if (connection->IsReconnecting())
        return;
    // The channels the settings ask for are joined by the connection itself.
    std::vector<std::string> channels;
    // An entry may carry a key after a space: "#a secret" gives "#a". The key is not needed, as
    // these names serve only for comparison.
    for (const QString& entry : connection->Settings().channels)
        channels.push_back(connection->WireName(entry.section(u' ', 0, 0)));
    // Marks where the configured channels end and the windows' channels begin. With #a and #b
    // configured and left windows for #B and #c, the list becomes #a, #b, #c; dropping the first
    // two leaves #c to be joined. Keeping them in one list also means two windows of one channel
    // cause one join.
    const std::size_t asked = channels.size();
    for (CIRCRView* window : ChannelWindowsOf(connection)) {
        const std::string channel = connection->WireName(window->m_strChannel);
        // Private windows are marked left as well when a connection ends, so the name test is what
        // keeps nicks out of the join lines.
        if (window->HasLeft() && irc::IsChannelName(channel) &&
            std::none_of(channels.begin(), channels.end(), [&](const std::string& known) {
                return irc::SameChannel(known, channel, MappingOf(connection));
            }))
            channels.push_back(channel);
    }
    channels.erase(channels.begin(), channels.begin() + static_cast<std::ptrdiff_t>(asked));
    for (const std::string& line : irc::RejoinLines(channels))
        connection->Send(line);
}

void IrcRouter::UpdateOpenCommand() {
    // A new connection may be opened whenever no connection dialog is waiting.
    bool canOpen = true;
    for (const std::unique_ptr<Network>& network : m_networks) {
        if (const CIRCView* view = ServerView(network->connection.data());
            view && view->ConnectDialog())
            canOpen = false;
    }
    // The main frame is told only about a real change, since this runs after each connection state
    // and dialog change.
    if (m_frame->m_bCanOpenIRC != canOpen) {
        m_frame->m_bCanOpenIRC = canOpen;
        m_frame->StateChanged();
    }
}

// Describes the current connection, so the text changes with the active window. The queue part is
// added only while there is something to say.
void IrcRouter::UpdateStatusPane(platform::CCmdUI* ui) const {
    const IrcConnection* connection = CurrentConnection();
    if (!connection || !connection->IsConnected()) {
        ui->SetText(UnknownStatusText());
        return;
    }
    const IrcConnectionSettings& settings = connection->Settings();
    QString text = LoadResString(IDS_IRC_STATUS).arg(settings.server).arg(settings.port);
    if (QMdiArea* area = m_frame->Workspace())
        text += WindowMenuSuffix(area->activeSubWindow());
    // The send queue is shown whichever window of the connection is active.
    if (!connection->QueueText().isEmpty())
        text += QStringLiteral(" ") + connection->QueueText();
    ui->SetText(text);
}

// A suffix is given only when the same channel or nick is also open on another connection. With
// #chat open on two networks each window names its own; two #chat windows on one connection get
// none. Server windows give an empty text.
QString IrcRouter::WindowMenuSuffix(const QMdiSubWindow* window) const {
    const auto* view = qobject_cast<const CIRCRView*>(ViewOf(window));
    const IrcConnection* connection = view ? view->Connection() : nullptr;
    if (!connection || view->m_strChannel.isEmpty())
        return QString();
    for (const CIRCRView* other : ChannelWindows()) {
        if (other->Connection() && other->Connection() != connection && SameTarget(view, other))
            return LoadResString(IDS_IRC_NETWORK_SUFFIX).arg(connection->NetworkName());
    }
    return QString();
}

// Compares the names as text, not as wire bytes, because the two windows can belong to connections
// with different encodings, where the same name has different bytes. The case rules are those of
// the first window's server.
bool IrcRouter::SameTarget(const CIRCRView* a, const CIRCRView* b) const {
    return irc::SameName(a->m_strChannel.toStdString(), b->m_strChannel.toStdString(),
                         MappingOf(a->Connection()));
}

// --- Channel and private windows ---

CIRCRView* IrcRouter::OpenChannelWindow(const QString& target, IrcConnection* connection) {
    // Null means the current connection, and the result can still be null when there is none. The
    // window is opened even then.
    connection = Resolve(connection);
    auto* frame = new CTheChildFrame();
    m_frame->m_pChannelFrame = frame;
    auto* view = new CIRCRView();
    frame->setWidget(view);
    frame->setWindowTitle(LoadResString(IDR_IRCTYPE));
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(IDR_IRCTYPE)));
    // The main frame's newest channel frame must not outlive it.
    platform::CMDIFrameWnd* mainFrame = m_frame;
    // Clears the pointer only if this frame is still the newest one; a frame opened later has
    // replaced it and must stay. The captured frame is compared, never followed, as it is being
    // destroyed.
    connect(frame, &QObject::destroyed, this, [mainFrame, frame] {
        if (mainFrame->m_pChannelFrame == frame)
            mainFrame->m_pChannelFrame = nullptr;
    });
    // The connection is set before the wiring because WireChannelWindow announces the window at
    // once, and a listener may ask which connection it belongs to. At that moment the frame is not
    // yet in the workspace and the target is not yet set, so FindChannelWindow does not find it.
    view->SetConnection(connection);
    WireChannelWindow(view);
    m_frame->AddChildFrame(frame);
    view->OnInitialUpdate();
    if (!target.isEmpty())
        view->SetTarget(target);
    return view;
}

void IrcRouter::WireChannelWindow(CIRCRView* window) {
    // The connection is looked up when a line is typed or a link clicked, not captured here:
    // OnOpened can hand the window to another connection during its life.
    connect(window, &CIRCRView::LineTyped, this,
            [this, window](const QString& line) { HandleInputLine(line, window); });
    connect(window, &CIRCRView::Closing, this, [this, window] { LeaveWithWindow(window); });
    connect(window, &CIRCRView::LinkActivated, this, [this, window](const QString& link) {
        OnLinkActivated(link, window, window->Connection());
    });
    emit ChannelWindowOpened(window);
}

// Channel and private windows share one view class and both are returned. subWindowList() gives
// creation order by default, and the finders below depend on it when they walk backwards to reach
// the newest window first.
std::vector<CIRCRView*> IrcRouter::ChannelWindows() const {
    std::vector<CIRCRView*> windows;
    if (!m_frame->Workspace())
        return windows;
    for (QMdiSubWindow* child : m_frame->Workspace()->subWindowList()) {
        if (auto* view = qobject_cast<CIRCRView*>(ViewOf(child)))
            windows.push_back(view);
    }
    return windows;
}

// A null connection selects the windows that have none; it is not replaced by the current
// connection.
std::vector<CIRCRView*> IrcRouter::ChannelWindowsOf(const IrcConnection* connection) const {
    std::vector<CIRCRView*> windows = ChannelWindows();
    windows.erase(
        std::remove_if(windows.begin(), windows.end(),
                       [&](CIRCRView* window) { return window->Connection() != connection; }),
        windows.end());
    return windows;
}

// Names are compared as the server compares them: their wire bytes, folded by its case rules.
CIRCRView* IrcRouter::FindChannelWindow(const QString& name,
                                        const IrcConnection* connection) const {
    connection = Resolve(connection);
    const irc::CaseMapping mapping = MappingOf(connection);
    const std::string channel = WireNameOf(connection, name);
    const std::vector<CIRCRView*> windows = ChannelWindowsOf(connection);
    // Searched from the end, so with two windows for one channel the newest receives its events.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (irc::SameChannel(WireNameOf(connection, (*it)->m_strChannel), channel, mapping))
            return *it;
    }
    return nullptr;
}

CIRCRView* IrcRouter::FindPrivateWindow(const QString& name,
                                        const IrcConnection* connection) const {
    connection = Resolve(connection);
    const std::string nick = WireNameOf(connection, name);
    // An empty name or a channel name cannot stand for a private conversation; stopping here also
    // keeps an empty name from being compared with windows that have no target.
    if (nick.empty() || irc::IsChannelName(nick))
        return nullptr;
    const irc::CaseMapping mapping = MappingOf(connection);
    const std::vector<CIRCRView*> windows = ChannelWindowsOf(connection);
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const std::string other = WireNameOf(connection, (*it)->m_strChannel);
        if (!irc::IsChannelName(other) && irc::SameName(other, nick, mapping))
            return *it;
    }
    return nullptr;
}

// An existing window is returned as it is, without being raised, whatever raise says. The flag
// matters only for a window opened here. Null comes back for an empty nick, and OnShown then uses
// the server window.
CIRCRView* IrcRouter::PrivateWindow(const QString& nick, bool raise, IrcConnection* connection) {
    connection = Resolve(connection);
    if (CIRCRView* window = FindPrivateWindow(nick, connection))
        return window;
    if (nick.isEmpty())
        return nullptr;
    QMdiArea* area = m_frame->Workspace();
    // Remembered because opening a window can move the focus. For an incoming message raise is
    // false and the earlier window is activated again, so the user's typing is not interrupted.
    // The guarded pointer turns null if that window goes away meanwhile.
    QPointer<QMdiSubWindow> active = area ? area->activeSubWindow() : nullptr;
    CIRCRView* window = OpenChannelWindow(nick, connection);
    if (!raise && active && area)
        area->setActiveSubWindow(active);
    return window;
}

CIRCRView* IrcRouter::ActiveChannelWindow() const {
    return qobject_cast<CIRCRView*>(m_frame->GetActiveView());
}

// Null when the active window belongs to another network or is a server window, so replies do not
// cross from one network to another.
CIRCRView* IrcRouter::ActiveWindowOf(const IrcConnection* connection) const {
    CIRCRView* active = ActiveChannelWindow();
    return active && active->Connection() == connection ? active : nullptr;
}

// Runs while the window is closing, so the window itself is still in the list and has to be
// skipped when looking for others of the same channel.
void IrcRouter::LeaveWithWindow(CIRCRView* window) {
    IrcConnection* connection = window->Connection();
    if (!connection)
        return;
    const std::string channel = connection->WireName(window->m_strChannel);
    for (CIRCRView* other : ChannelWindowsOf(connection)) {
        if (other != window && irc::SameChannel(connection->WireName(other->m_strChannel), channel,
                                                MappingOf(connection)))
            return; // another window of the channel stays open
    }
    if (connection->IsConnected() &&
        connection->Chat().Lists().IsJoined(channel, connection->Chat().Support())) {
        connection->Leave(window->m_strChannel); // forgotten once its PART comes back
    } else if (NetworkMemory* memory = NetworkMemory::Of(connection)) {
        // Without a live membership no PART will come back to trigger the forgetting, so the
        // channel is dropped from memory directly.
        memory->Forget(window->m_strChannel);
    }
}

// --- What a connection shows ---

void IrcRouter::ShowInServerWindow(const IrcConnection* connection, const QString& text) {
    if (CIRCView* server = ServerView(connection))
        server->AppendColoredUnicode(text);
}

// Picks the pane for one shown text; place is an irc::ShownEvent value carried as an int through
// the signal. A case that leaves view null sends the text to the server window, as when a channel
// has no open window. PrivateWindowIfOpen is the exception and drops it.
void IrcRouter::OnShown(IrcConnection* connection, int place, const QString& window,
                        const QString& text, bool said) {
    CIRCRView* view = nullptr;
    switch (place) {
    case irc::ShownEvent::ChannelWindow:
        view = FindChannelWindow(window, connection);
        break;
    case irc::ShownEvent::PrivateWindow:
        view = PrivateWindow(window, false, connection);
        break;
    case irc::ShownEvent::PrivateWindowIfOpen:
        // Only for a window that is open: nowhere else, not even the server window.
        view = FindPrivateWindow(window, connection);
        if (!view)
            return;
        break;
    case irc::ShownEvent::ReplyWindow:
    case irc::ShownEvent::TargetWindow:
        view = ReplyWindowFor(connection, window, place == irc::ShownEvent::TargetWindow);
        break;
    default:
        break;
    }
    if (!view) {
        ShowInServerWindow(connection, text);
        return;
    }
    view->AppendReceived(text, said);
    // Announced for said lines that reached a channel or private window, not for those that fell
    // back to the server window. The last argument is true for each place other than a channel
    // window.
    if (said)
        emit MessageShown(view, PlainShownText(text), place != irc::ShownEvent::ChannelWindow);
}

CIRCRView* IrcRouter::ReplyWindowFor(IrcConnection* connection, const QString& name,
                                     bool targetsWindow) const {
    // An error about a channel or nick goes to its window when one is open.
    if (targetsWindow) {
        CIRCRView* own = irc::IsChannelName(connection->WireName(name))
                             ? FindChannelWindow(name, connection)
                             : FindPrivateWindow(name, connection);
        if (own)
            return own;
    }
    // A reply to a /whois goes where it was typed (the server window when there).
    if (const Network* network = NetworkOf(connection)) {
        // An entry found here decides the matter even when its window is null: null means the
        // server window and must not fall through to the active one. After "/whois Bob" typed in a
        // #a window, the key is the folded "bob" and the replies go to that window. Entries are
        // not removed by a reply, so all its lines find the same place.
        const auto asked = network->whoisAsked.find(
            irc::FoldCase(connection->WireName(name), MappingOf(connection)));
        if (asked != network->whoisAsked.end())
            return asked->second.data();
    }
    return ActiveWindowOf(connection);
}

void IrcRouter::OnJoinAnswered(IrcConnection* connection, const QString& channel,
                               const QString& text) {
    // Only adds to a window that is already open; a refusal does not open one for the channel.
    if (CIRCRView* window = FindChannelWindow(channel, connection))
        window->AppendReceived(text, false);
}

// --- Links ---

void IrcRouter::OnLinkActivated(const QString& link, CIRCRView* window, IrcConnection* connection) {
    // Three kinds of link end here: web addresses go to OpenWebLink, irc and ircs addresses are
    // reduced to a channel, and other text is taken as the channel name itself. section() returns
    // the whole link when there is no "://", hence the separate contains() test below.
    const QString scheme = link.section(QStringLiteral("://"), 0, 0).toLower();
    if (link.contains(QStringLiteral("://")) &&
        (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))) {
        OpenWebLink(QUrl(link, QUrl::TolerantMode));
        return;
    }
    QString channel = link;
    if (scheme == QStringLiteral("irc") || scheme == QStringLiteral("ircs")) {
        // irc://host[:port]/channel: the channel is joined on the connection to that host
        // (this one when the host is not named), never on another network.
        const QUrl url(link, QUrl::TolerantMode);
        // A link naming a different host is followed only if a connection to that host already
        // exists; otherwise nothing happens. The server names are compared without case and the
        // port is not looked at.
        if (!url.host().isEmpty() && connection &&
            url.host().compare(connection->Settings().server, Qt::CaseInsensitive) != 0) {
            const std::vector<IrcConnection*> all = Connections();
            const auto other = std::find_if(all.begin(), all.end(), [&](IrcConnection* c) {
                return url.host().compare(c->Settings().server, Qt::CaseInsensitive) == 0;
            });
            if (other == all.end())
                return;
            connection = *other;
            // The clicked window belongs to the first connection, so it must not serve as the
            // place for a command on the other one.
            window = nullptr;
        }
        const QString rest = link.section(QStringLiteral("://"), 1);
        channel = QUrl::fromPercentEncoding(rest.section(u'/', 1).section(u'?', 0, 0).toUtf8())
                      .section(u',', 0, 0);
        const QString types = connection
                                  ? QString::fromLatin1(connection->Chat().Support().ChannelTypes())
                                  : QStringLiteral("#&");
        if (!channel.isEmpty() && !types.contains(channel.front()))
            channel.prepend(u'#');
    }
    // A space would end the channel name in the /join line built below and turn the rest into a
    // further argument.
    if (channel.isEmpty() || channel.contains(u' '))
        return;
    // Sent through the typed-line path so that windows, remembered channels and expected replies
    // are handled exactly as for a /join from the keyboard.
    HandleInputLine(QStringLiteral("/join ") + channel, window, connection);
}

void IrcRouter::OpenWebLink(const QUrl& url) {
    if (!url.isValid())
        return;
    // Lower case, so the set holds one entry per host however the link was written.
    const QString host = url.host().toLower();
    if (m_trustedHosts.contains(host)) {
        QDesktopServices::openUrl(url);
        return;
    }
    // One question per host and run: the address is shown as it will be opened, what cannot
    // be shown plainly (spaces, line breaks) still percent-encoded.
    auto* box = new QMessageBox(
        QMessageBox::Question, LoadResString(IDS_OPEN_LINK_TITLE),
        LoadResString(IDS_OPEN_LINK_QUESTION).arg(url.toDisplayString()),
        QMessageBox::Yes | QMessageBox::No, m_frame);
    box->setObjectName(QStringLiteral("openLinkQuestion"));
    // The address comes from chat text; as plain text its characters are shown literally and not
    // interpreted as markup.
    box->setTextFormat(Qt::PlainText);
    box->setDefaultButton(QMessageBox::Yes);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once and the answer arrives here later, so url and host are captured by
    // value.
    connect(box, &QMessageBox::finished, this, [this, url, host](int result) {
        // Only a Yes is remembered. After a No the next link to the same host asks again.
        if (result != QMessageBox::Yes)
            return;
        m_trustedHosts.insert(host);
        QDesktopServices::openUrl(url);
    });
    box->open();
}

void IrcRouter::OnJoinForwarded(IrcConnection* connection, const QString& channel,
                                const QString& to) {
    // The window keeps its text and takes the new name, so lines for the other channel find it
    // from now on instead of needing a second window.
    if (CIRCRView* window = FindChannelWindow(channel, connection))
        window->SetTarget(to);
}

// Replaces the whole member list from the connection's chat state, then brings the window's joined
// or left mark into line with it. That mark decides whether HandleInputLine lets messages out and
// whether OnWelcomed joins the channel again.
void IrcRouter::OnMembersChanged(IrcConnection* connection, const QString& channel) {
    CIRCRView* window = FindChannelWindow(channel, connection);
    if (!window)
        return;
    const irc::ChatState& chat = connection->Chat();
    const std::string wire = connection->WireName(channel);
    QStringList names;
    for (const std::string& name : chat.Lists().Names(wire, chat.Support()))
        names.push_back(connection->Name(name));
    window->SetMembers(names);
    // Lines that were read before a connection ended are still shown after it; they never
    // make its channels joined again.
    if (connection->IsConnected() && chat.Lists().IsJoined(wire, chat.Support()))
        window->SetJoined();
    else
        window->SetLeft(QString()); // parted or kicked: the line that says so is shown
}

void IrcRouter::OnRenamed(IrcConnection* connection, const QString& from, const QString& to) {
    // Keeps an open conversation attached to the person: without the new target, the next message
    // from the new nick would open a second window.
    if (CIRCRView* window = FindPrivateWindow(from, connection))
        window->SetTarget(to);
}

void IrcRouter::OnOwnLine(IrcConnection* connection, const QString& target, const QString& text) {
    // The window of that channel, or the private window of that nick, when one is open,
    // else the connection's active channel window.
    CIRCRView* own = irc::IsChannelName(connection->WireName(target))
                         ? FindChannelWindow(target, connection)
                         : FindPrivateWindow(target, connection);
    // With neither window the text is dropped; unlike OnShown, there is no fallback to the server
    // window.
    if (CIRCRView* window = own ? own : ActiveWindowOf(connection))
        window->AppendUnicode(text);
}

// --- Typed lines ---

void IrcRouter::HandleInputLine(const QString& typed, CIRCRView* view, IrcConnection* connection) {
    // An explicit connection wins, as server windows and links pass one. Otherwise the window's
    // own is used, and without a window the current one. It can stay null, which commands that
    // send nothing must cope with.
    if (!connection)
        connection = view ? view->Connection() : CurrentConnection();
    static const irc::ServerSupport kNoServer;
    // The command is read in wire bytes, as the server will read it.
    const std::string ownNick =
        connection ? connection->WireName(connection->Nick()) : std::string();
    const irc::TextEncoding own = connection ? connection->Encoding() : irc::TextEncoding::Gbk;
    const std::string target = view ? WireNameOf(connection, view->m_strChannel) : std::string();
    const irc::CommandContext context{ownNick, target,
                                      connection ? connection->Chat().Support() : kNoServer, own};
    // The core picks the bytes: on a GBK connection a line with text GBK lacks goes in UTF-8.
    const irc::ChatCommand command = irc::ParseTypedLine(typed.toStdString(), context);

    // A command that only shows something has no lines and passes both refusals below, so it also
    // works offline.
    const bool sends = !command.lines.empty();
    const bool toWindow =
        command.kind == irc::ChatCommand::Message || command.kind == irc::ChatCommand::Action;
    // Tested before the connection, so a channel window whose connection was lost says it is not
    // joined rather than not connected. Private windows are marked left by a lost connection too;
    // the channel name test lets them be used again once it is back.
    if (sends && toWindow && view && view->HasLeft() && irc::IsChannelName(target)) {
        // Never to a channel the user is not in: the window says so instead.
        AppendOwnLine(view, LoadResString(IDS_IRC_NOT_JOINED));
        return;
    }
    // Past this return, a command with lines to send has a connection that is up, which the
    // branches and the send loop below rely on.
    if (sends && !(connection && connection->IsConnected())) {
        if (view)
            AppendOwnLine(view, QString::fromUtf8(irc::kNotConnectedText));
        return;
    }

    if (command.kind == irc::ChatCommand::Join) {
        if (NetworkMemory* memory = NetworkMemory::Of(connection))
            memory->TypedJoin(command.lines);
        // One window per channel: an open one is raised (and joined again when it has left
        // the channel), a new one opened for the rest.
        for (const std::string& wire : command.openWindows) {
            const QString channel = connection->Name(wire);
            // Read before anything is sent. A channel already joined only has its window raised,
            // with no reply to wait for, although the command's lines still go out.
            const bool joined =
                connection->Chat().Lists().IsJoined(wire, connection->Chat().Support());
            CIRCRView* window = FindChannelWindow(channel, connection);
            if (window) {
                auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
                if (QMdiArea* area = sub ? sub->mdiArea() : nullptr)
                    area->setActiveSubWindow(sub);
            } else {
                window = OpenChannelWindow(channel, connection);
            }
            // Registered before the JOIN is sent further down, so the answer cannot arrive while
            // nobody expects it.
            if (!joined)
                connection->ExpectJoinReply(channel);
        }
    }
    if (command.kind == irc::ChatCommand::Names) {
        // The channel is read back from the built line: "NAMES #a" has "#a" as its first
        // parameter. Noting it before sending lets the connection tell a list the user asked for
        // from others.
        for (const std::string& wire : command.lines) {
            const irc::IrcMessage names = irc::SplitIrcMessage(wire);
            if (!names.params.empty())
                connection->AskedForNames(connection->Name(names.params[0]));
        }
    }
    if (command.kind == irc::ChatCommand::Whois) {
        // Its replies come back to the window it was typed in.
        if (Network* network = NetworkOf(connection)) {
            for (const std::string& wire : command.lines) {
                const irc::IrcMessage whois = irc::SplitIrcMessage(wire);
                if (whois.params.empty())
                    continue;
                auto& asked = network->whoisAsked;
                // Bounds the map by emptying it whole when it is full. Replies to an earlier
                // /whois that are still on their way then go to the connection's active window
                // instead.
                if (asked.size() >= ornex::limits::kWhoisPlacesKept)
                    asked.clear();
                // The nick is the last parameter, since WHOIS may name a server before it. It is
                // folded exactly as in ReplyWindowFor, or the lookup would miss. A null view is
                // stored on purpose and stands for the server window.
                asked[irc::FoldCase(whois.params.back(), MappingOf(connection))] = view;
            }
        }
    }
    // Sending comes after all the bookkeeping above, so windows, expected joins and reply places
    // are ready before the server can answer.
    for (const std::string& wire : command.lines)
        connection->Send(wire);

    for (const irc::CommandOutput& output : command.shown) {
        // Decoded with the encoding chosen for this command, not the connection's: on a GBK
        // connection a line with characters GBK lacks is built in UTF-8, and reading it as GBK
        // would garble the echo.
        const QString text = IrcConnection::Decode(irc::WithLineEnd(output.text), command.encoding);
        CIRCRView* window = nullptr;
        switch (output.place) {
        case irc::CommandOutput::ThisWindow:
            window = view;
            break;
        case irc::CommandOutput::ChannelWindow:
            window = FindChannelWindow(NameOf(connection, output.window), connection);
            break;
        case irc::CommandOutput::PrivateWindow:
            // Opened with raise set, because the user asked for it: a new window keeps the focus
            // here, unlike one opened for an incoming message.
            window = PrivateWindow(NameOf(connection, output.window), true, connection);
            break;
        }
        // No window remains for a line typed in the server window, or for a channel that is not
        // open; the output is then shown in the server window.
        if (window)
            window->AppendUnicode(text);
        else
            ShowInServerWindow(connection, text);
    }
}
