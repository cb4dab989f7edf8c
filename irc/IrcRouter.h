// The IRC side of the main window: it opens the server window with its connection, maps the
// connection's channels and nicks to windows (under the server's case rules), opens a window
// when traffic needs one, and hands each window its connection. What a line typed into an
// IRC window does is decided here too. The main frame owns one.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CIRCRView;
class CIRCView;
class IrcConnection;
class PaneBatch;
class QUrl;

namespace platform {
class CMDIFrameWnd;
}

class IrcRouter : public QObject {
    Q_OBJECT
public:
    // A child of frame, which owns it.
    explicit IrcRouter(platform::CMDIFrameWnd* frame);
    ~IrcRouter() override;

    // The status pane's text while no connection is up.
    static QString UnknownStatusText();

    // "开始IRC...": opens the server window and its connection dialog, or raises it and
    // brings the dialog back when its connection has ended.
    void OpenServerWindow();
    // The server window's view; null when there is none.
    CIRCView* ServerView() const;
    // A connection is up.
    bool IsConnected() const;

    // Opens a new channel window for target (a channel or nick); returns its view.
    CIRCRView* OpenChannelWindow(const QString& target = QString());
    // Every open channel window, in the workspace's order.
    std::vector<CIRCRView*> ChannelWindows() const;
    // The newest open channel window of channel (IRC case ignored): a channel's traffic goes
    // there.
    CIRCRView* FindChannelWindow(const QString& channel) const;
    // The open private window of nick (IRC case ignored), or null.
    CIRCRView* FindPrivateWindow(const QString& nick) const;
    // The private window of nick, opened for it when there is none. A window opened for
    // traffic (raise false) opens behind the active one, so that it does not take the
    // user's typing away.
    CIRCRView* PrivateWindow(const QString& nick, bool raise = true);
    // The active view when it is a channel window, else null.
    CIRCRView* ActiveChannelWindow() const;

    // A line ended with Enter in window (a channel window, or null for the server window):
    // a command (irc::ParseChatCommand) or a message to the window's channel or nick, sent
    // in the encoding chosen for the connection.
    void HandleInputLine(const QString& line, CIRCRView* window);

signals:
    void ConnectionChanged(bool connected);
    // The windows of a remembered network's channels opened after its welcome.
    void ChannelWindowsOpened();
    // A channel or private window was opened (the chat log follows its lines).
    void ChannelWindowOpened(CIRCRView* window);
    // Someone else's message was shown in window; privateMessage: in a private window.
    void MessageShown(CIRCRView* window, const QString& text, bool privateMessage);

private:
    friend struct IrcTestAccess; // the widget tests reach the connection

    void OnServerFrameGone();
    void OnConnectionState();
    // Pushes whether "开始IRC..." may be used to the main frame.
    void UpdateOpenCommand();
    void WireChannelWindow(CIRCRView* window);
    // window is closing: when it is the last window of a joined channel, the channel is left.
    void LeaveWithWindow(CIRCRView* window);

    // A name's bytes on the wire, which the server's case rules fold: the connection's
    // encoding, GBK while there is no connection.
    std::string WireName(const QString& name) const;
    QString Name(std::string_view wire) const;

    void OnShown(int place, const QString& window, const QString& text, bool said);
    void OnJoinAnswered(const QString& channel, const QString& text);
    void OnJoinForwarded(const QString& channel, const QString& to);
    void OnMembersChanged(const QString& channel);
    void OnRenamed(const QString& from, const QString& to);
    void OnOwnLine(const QString& target, const QString& text);
    void ShowInServerWindow(const QString& text);
    // A link clicked in window (null: the server window): a web address opens in the
    // desktop's browser once the user has said yes to its host; an IRC address or a channel
    // is joined on this connection.
    void OnLinkActivated(const QString& link, CIRCRView* window);
    void OpenWebLink(const QUrl& url);

    platform::CMDIFrameWnd* const m_frame;
    QPointer<IrcConnection> m_connection; // the server window's; a child of this
    bool m_connected = false;
    std::unique_ptr<PaneBatch> m_batch; // while the connection handles a slice
    QSet<QString> m_trustedHosts;       // web hosts the user let open in this run
};
