// A scripted IRC client for tests: a second user on the test server. Its waits process the
// Qt event loop, so the program under test keeps running while a test waits for a line.
#pragma once

#include "ReceivedLines.h"

#include <QTcpSocket>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class IrcTestClient {
public:
    using LinePredicate = ReceivedLines::LinePredicate;

    IrcTestClient();
    ~IrcTestClient();
    IrcTestClient(const IrcTestClient&) = delete;
    IrcTestClient& operator=(const IrcTestClient&) = delete;

    bool connectTo(quint16 port, int timeoutMs = 5000);
    // NICK and USER, then waits for the welcome (001).
    bool registerAs(const std::string& nick, int timeoutMs = 10000);
    // JOIN, then waits for the end of the names reply (366) of channel.
    bool join(const std::string& channel, int timeoutMs = 10000);
    // Bytes exactly as given.
    void sendRaw(const std::string& bytes);
    // One line: CR LF is added.
    void sendLine(const std::string& line) { sendRaw(line + "\r\n"); }
    void disconnect();
    bool isConnected() const;

    // Waits for the next line (after those already taken by a wait) that matches; that line
    // and the ones before it are taken. Lines keep their CR LF.
    std::optional<std::string> waitForLine(const LinePredicate& matches, int timeoutMs = 10000);
    // Shorthand: the next line that contains text.
    std::optional<std::string> waitForText(const std::string& text, int timeoutMs = 10000);
    // Waits until timeoutMs has passed and returns the lines that came meanwhile (taking them).
    std::vector<std::string> collectFor(int timeoutMs);

    // Every line received so far, in order.
    const std::vector<std::string>& received() const { return m_lines.all(); }
    // Also answers every PING (on by default), so the server keeps the client.
    void setAnswerPings(bool on) { m_answerPings = on; }

private:
    void onReadyRead();

    std::unique_ptr<QTcpSocket> m_socket;
    std::string m_tail;
    ReceivedLines m_lines;
    bool m_answerPings = true;
};

} // namespace testsupport
