// Helpers of the channel tests: windows of the running program, their panes and lists, and a
// connection without a network (one end of a local socket pair in the server window's
// socket, the other end held by the test).
#pragma once

#include "ProgramWindows.h"

#include "TextEncoding.h"

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>
#include <vector>

class CIRCRView;
class CIRCView;
class CInputEdit;
class IrcConnection;

namespace channeltest {

// The windows as the other suites that drive the program find and work them.
using testsupport::activate;
using testsupport::closeAllWindows;
using testsupport::frame;
using testsupport::members;
using testsupport::serverView;

// Opens the server window and cancels its first dialog: a window without a connection.
CIRCView* openUnconnectedServerWindow();
// Opens a channel window for channel without sending anything.
CIRCRView* openChannelWindow(const std::string& channel);

QString paneText(const CIRCRView* view);
// Appends GBK bytes to view's pane, decoded as the connection decodes a GBK line.
void appendGbk(CIRCRView* view, std::string_view gbk);
// Puts line into an input line and presses Enter, as the user does.
void type(CInputEdit* input, const QString& line);
// What the program puts before every line it says in a channel, as peers receive it.
inline const std::string kSaidPrefix = "\x03"
                                       "12";
QString serverPaneText();
int channelWindowCount();
// The newest channel window.
CIRCRView* newestChannelWindow();
// The server window's connection.
IrcConnection* connection();

// The server window's connection, replaced by one end of a socket pair.
class FakeConnection {
public:
    // Puts a connected socket into view (the server view) and publishes it on the main
    // frame, as a made connection does; nick becomes the own nickname. The answer bot is
    // switched off.
    explicit FakeConnection(CIRCView* view, const std::string& nick = "me");
    ~FakeConnection();
    FakeConnection(const FakeConnection&) = delete;
    FakeConnection& operator=(const FakeConnection&) = delete;

    // Everything the program has written since the last call.
    std::string takeSent();
    // Waits until the program has written at least the bytes of expected (or the time is up),
    // and returns all it wrote.
    std::string waitForSent(const std::string& expected, int timeoutMs = 5000);
    // Bytes from the server; the program reads them through its own receive path.
    void serverSends(const std::string& bytes);
    // Waits (processing events) until the program has read every byte the server sent, so
    // that the next serverSends arrives as a read of its own.
    bool waitUntilRead(int timeoutMs = 5000);

    // The server window's connection handles line now, as if it had been received and its
    // turn had come (lines still queued are not passed); the panes show it at once.
    static void receive(const std::string& line);
    // Lines the connection took before the test begins (the server's first reply): they
    // tell what the server supports and who is where; nothing is shown.
    static void tookBefore(const std::vector<std::string>& lines);
    // What typed lines are sent in.
    static void setEncoding(irc::TextEncoding encoding);

private:
    int m_peer = -1;
    std::string m_sent;
};

} // namespace channeltest
