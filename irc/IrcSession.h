// The IRC side of the main window: the connection's shared state, the one place every
// outgoing line is sent from, the channel windows, and what an input line typed into an IRC
// window does. The main frame owns one; the IRC windows reach it through Current().
#pragma once

#include "CaseMapping.h"
#include "SendQueue.h"

#include <QObject>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

class CIRCRView;
class CIRCSocket;
class CIRCView;

namespace platform {
class CMDIFrameWnd;
}

class IrcSession : public QObject {
    Q_OBJECT
public:
    // A child of frame, which owns it.
    explicit IrcSession(platform::CMDIFrameWnd* frame);

    // The session of the application's main window; null when there is none.
    static IrcSession* Current();

    // The status pane's text while no connection is up.
    static QString UnknownStatusText();

    // Shared state, UI thread only. Set and cleared by the server view.
    bool m_bIRCConnected = false;
    CIRCSocket* m_pIRCSocket = nullptr; // not owned: the server view's socket
    // The connection is up (socket) or gone (null); pushes the change to the command states.
    void SetConnection(CIRCSocket* socket);

    // IRC operations; every sender does nothing while m_pIRCSocket is null.
    void JoinChannel(const std::string& channel);
    void SendNames(const std::string& channel);
    // kind: SendKind::Bot for the bot's answers, which the send queue may drop when too
    // many wait; every other text is never dropped.
    // asker: the nick a bot line answers, whose turn in the send queue it waits in.
    void SendChannelText(const std::string& target, const std::string& text,
                         irc::SendKind kind = irc::SendKind::Command,
                         const std::string& asker = {});
    static void AppendCRLF(std::string& line);

    // Opens a new channel window (the main frame's newest channel frame); returns its view.
    CIRCRView* OpenChannelWindow();

    // Every open channel window, in the workspace's order.
    std::vector<CIRCRView*> ChannelWindows() const;
    // The newest open channel window of channel (leading spaces and IRC case ignored): a
    // channel's traffic goes there. IRC case is the server's (CASEMAPPING, rfc1459 until
    // it says).
    CIRCRView* FindChannelWindow(std::string_view channel) const;
    // The open private window of nick (IRC case ignored), or null.
    CIRCRView* FindPrivateWindow(std::string_view nick) const;
    // The private window of nick, opened for it when there is none. A window opened for
    // traffic (raise false) opens behind the active one, so that it does not take the
    // user's typing away.
    CIRCRView* PrivateWindow(std::string_view nick, bool raise = true);
    // The server window's view; null when there is none.
    CIRCView* ServerView() const;
    // The server's case rules for names.
    irc::CaseMapping NameMapping() const;
    // window is closing: when it is the last window of a joined channel, the channel is left.
    void LeaveWithWindow(CIRCRView* window);
    // The active view when it is a channel window, else null.
    CIRCRView* ActiveChannelWindow() const;

    // A line ended with Enter in the server or a channel window: a command
    // (irc::ParseChatCommand) or a message to the active window's channel or nick, sent in
    // the encoding chosen for the connection.
    void HandleInputLine(const QString& line);
    // The same for a line given as GBK bytes.
    void HandleInputLine(const std::string& gbkLine);
    void HandleInputLine(const char* gbkLine) { HandleInputLine(std::string(gbkLine)); }

signals:
    void ConnectionChanged(bool connected);

private:
    platform::CMDIFrameWnd* const m_pFrame;
};
