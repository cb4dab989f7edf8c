// The IRC side of the main window: it opens server windows, each with its own connection,
// maps every connection's channels and nicks to that connection's windows (under its server's
// case rules), opens a window when traffic needs one, and hands each window its connection.
// What a line typed into an IRC window does is decided here too. The main frame owns one.
//
// Several connections may be up at once, to the same network or to others: a window belongs
// to one connection, and nothing of one connection is looked up among another's windows.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CIRCRView;
class CIRCView;
class CTheChildFrame;
class IrcConnection;
class PaneBatch;
class QMdiSubWindow;
class QUrl;

namespace platform {
class CCmdUI;
class CMDIFrameWnd;
} // namespace platform

class IrcRouter : public QObject {
    Q_OBJECT
public:
    // A child of frame, which owns it.
    explicit IrcRouter(platform::CMDIFrameWnd* frame);
    ~IrcRouter() override;

    // The status pane's text while no connection is up.
    static QString UnknownStatusText();

    // "开始IRC...": a new server window with its own connection and answer bot, and its
    // connection dialog. A server window that has never had a connection up (its dialog
    // cancelled, or every attempt refused) is asked again instead of opening another.
    void OpenServerWindow();

    // The connection the user works with now: the active window's, else the newest one.
    IrcConnection* CurrentConnection() const;
    // Every connection, oldest first.
    std::vector<IrcConnection*> Connections() const;
    // The server window's view of connection (the current one when null); null when none.
    CIRCView* ServerView(const IrcConnection* connection = nullptr) const;
    // The current connection is up.
    bool IsConnected() const;
    // The IRC status pane: the current connection's server, its network where another
    // connection has the active window's channel or nick open too, and its send queue.
    void UpdateStatusPane(platform::CCmdUI* ui) const;
    // What the "窗口" menu adds to a window's entry: its network, when another connection has
    // a window of the same channel or nick; empty otherwise.
    QString WindowMenuSuffix(const QMdiSubWindow* window) const;

    // Opens a new channel window of connection (the current one when null) for target (a
    // channel or nick); returns its view.
    CIRCRView* OpenChannelWindow(const QString& target = QString(),
                                 IrcConnection* connection = nullptr);
    // Every open channel and private window, in the workspace's order.
    std::vector<CIRCRView*> ChannelWindows() const;
    // Those of connection.
    std::vector<CIRCRView*> ChannelWindowsOf(const IrcConnection* connection) const;
    // The newest open window of channel (IRC case ignored) among connection's (the current
    // connection's when null): a channel's traffic goes there.
    CIRCRView* FindChannelWindow(const QString& channel,
                                 const IrcConnection* connection = nullptr) const;
    // The open private window of nick (IRC case ignored) among connection's, or null.
    CIRCRView* FindPrivateWindow(const QString& nick,
                                 const IrcConnection* connection = nullptr) const;
    // The private window of nick, opened for it when there is none. A window opened for
    // traffic (raise false) opens behind the active one, so that it does not take the
    // user's typing away.
    CIRCRView* PrivateWindow(const QString& nick, bool raise = true,
                             IrcConnection* connection = nullptr);
    // The active view when it is a channel window, else null.
    CIRCRView* ActiveChannelWindow() const;

    // A line ended with Enter in window (a channel window, or null for the server window of
    // connection; null connection: window's, else the current one): a command
    // (irc::ParseTypedLine) or a message to the window's channel or nick, sent in the
    // encoding chosen for the connection (UTF-8 for a line whose text GBK lacks).
    void HandleInputLine(const QString& line, CIRCRView* window,
                         IrcConnection* connection = nullptr);

signals:
    // The current connection came up or ended.
    void ConnectionChanged(bool connected);
    // The windows of a remembered network's channels opened after its welcome.
    void ChannelWindowsOpened();
    // A channel or private window was opened (the chat log follows its lines).
    void ChannelWindowOpened(CIRCRView* window);
    // Someone else's message was shown in window; privateMessage: in a private window.
    void MessageShown(CIRCRView* window, const QString& text, bool privateMessage);

private:
    friend struct IrcTestAccess; // the widget tests reach the connections

    // One server window and its connection.
    struct Network {
        QPointer<IrcConnection> connection; // a child of the router
        QPointer<CTheChildFrame> frame;     // the server window
        std::unique_ptr<PaneBatch> batch;   // while the connection handles a slice
        bool wasUp = false;                 // its socket was up when last looked at
        // Where each /whois was typed (folded nick; null: the server window).
        std::map<std::string, QPointer<CIRCRView>> whoisAsked;
    };

    Network* NetworkOf(const IrcConnection* connection) const;
    IrcConnection* Resolve(const IrcConnection* connection) const;
    IrcConnection* ConnectionOfWindow(const QMdiSubWindow* window) const;
    void WireConnection(IrcConnection* connection);
    void OnServerFrameGone(IrcConnection* connection);
    void OnConnectionState(IrcConnection* connection);
    void OnOpened(IrcConnection* connection);
    void OnWelcomed(IrcConnection* connection);
    // Pushes whether "开始IRC..." may be used to the main frame.
    void UpdateOpenCommand();
    void UpdateNewestServerFrame();
    void WireChannelWindow(CIRCRView* window);
    // window is closing: when it is the last window of a joined channel, the channel is left.
    void LeaveWithWindow(CIRCRView* window);
    // connection's windows of a channel or nick equal to window's.
    bool SameTarget(const CIRCRView* a, const CIRCRView* b) const;

    void OnShown(IrcConnection* connection, int place, const QString& window, const QString& text,
                 bool said);
    void OnJoinAnswered(IrcConnection* connection, const QString& channel, const QString& text);
    void OnJoinForwarded(IrcConnection* connection, const QString& channel, const QString& to);
    void OnMembersChanged(IrcConnection* connection, const QString& channel);
    void OnRenamed(IrcConnection* connection, const QString& from, const QString& to);
    void OnOwnLine(IrcConnection* connection, const QString& target, const QString& text);
    void ShowInServerWindow(const IrcConnection* connection, const QString& text);
    // The window of a reply about name (a WHOIS reply, or an error naming it when
    // targetsWindow): that channel's or nick's window when open and targetsWindow, else the
    // window the /whois of it was typed in, else the connection's active one; null: the
    // server window.
    CIRCRView* ReplyWindowFor(IrcConnection* connection, const QString& name,
                              bool targetsWindow) const;
    // The window a reply goes to when none is named: the active one when it is connection's
    // channel window, else null (the server window).
    CIRCRView* ActiveWindowOf(const IrcConnection* connection) const;

    platform::CMDIFrameWnd* const m_frame;
    std::vector<std::unique_ptr<Network>> m_networks; // oldest first
    bool m_connected = false;                         // as last told by ConnectionChanged
    QSet<QString> m_trustedHosts;                     // web hosts the user let open in this run
    // A link clicked in window (null: the server window of connection): a web address opens
    // in the desktop's browser once the user has said yes to its host; an IRC address or a
    // channel is joined on the window's connection.
    void OnLinkActivated(const QString& link, CIRCRView* window, IrcConnection* connection);
    void OpenWebLink(const QUrl& url);
};
