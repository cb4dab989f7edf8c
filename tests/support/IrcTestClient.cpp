/*
 * Turns the byte stream of a Qt socket into whole IRC lines that a test can wait for. Incoming
 * data goes through onReadyRead(), which cuts it at each LF and hands the lines to m_lines, where
 * the wait methods look for them. Data arrives only while the event loop runs, so a test has to
 * wait, not just look, for new lines.
 */
#include "IrcTestClient.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace testsupport {

IrcTestClient::IrcTestClient() : m_socket(std::make_unique<QTcpSocket>()) {
    QObject::connect(m_socket.get(), &QIODevice::readyRead, m_socket.get(),
                     [this] { onReadyRead(); });
}

IrcTestClient::~IrcTestClient() {
    disconnect();
}

// connectToHost() returns before the connection is up; the wait lets the event loop finish it.
bool IrcTestClient::connectTo(quint16 port, int timeoutMs) {
    m_socket->connectToHost(QStringLiteral("127.0.0.1"), port);
    return waitUntil([this] { return m_socket->state() == QAbstractSocket::ConnectedState; },
                     timeoutMs);
}

// The nick also serves as user name. A refused nick brings no 001, so the call then ends with
// false at the timeout.
bool IrcTestClient::registerAs(const std::string& nick, int timeoutMs) {
    sendLine("NICK " + nick);
    sendLine("USER " + nick + " 0 * :test user " + nick);
    return waitForLine(
               [](const std::string& line) { return line.find(" 001 ") != std::string::npos; },
               timeoutMs)
        .has_value();
}

bool IrcTestClient::join(const std::string& channel, int timeoutMs) {
    sendLine("JOIN " + channel);
    const std::string end = " 366 ";
    return waitForLine(
               [&](const std::string& line) {
                   // The spaces around the channel keep a join of #a from accepting the reply for
                   // #ab.
                   return line.find(end) != std::string::npos &&
                          line.find(" " + channel + " ") != std::string::npos;
               },
               timeoutMs)
        .has_value();
}

void IrcTestClient::sendRaw(const std::string& bytes) {
    // The size is passed along, so a zero byte in the data does not cut it short.
    m_socket->write(bytes.data(), static_cast<qint64>(bytes.size()));
    m_socket->flush();
}

void IrcTestClient::disconnect() {
    // abort() closes at once and drops unsent data; the server gets no QUIT.
    if (m_socket->state() != QAbstractSocket::UnconnectedState)
        m_socket->abort();
}

bool IrcTestClient::isConnected() const {
    return m_socket->state() == QAbstractSocket::ConnectedState;
}

void IrcTestClient::onReadyRead() {
    // A read may end inside a line: after "A\r\nB", the line "A\r\n" is delivered and "B" stays in
    // m_tail until its LF comes.
    m_tail += m_socket->readAll().toStdString();
    std::size_t lf;
    while ((lf = m_tail.find('\n')) != std::string::npos) {
        std::string line = m_tail.substr(0, lf + 1);
        m_tail.erase(0, lf + 1);
        // Changing one letter makes "PING :x" into "PONG :x" with the same token. The line still
        // has its ending, hence sendRaw(). The PING itself is recorded too.
        if (m_answerPings && line.compare(0, 5, "PING ") == 0) {
            std::string pong = line;
            pong[1] = 'O';
            sendRaw(pong);
        }
        m_lines.add(std::move(line));
    }
}

std::optional<std::string> IrcTestClient::waitForLine(const LinePredicate& matches, int timeoutMs) {
    return m_lines.waitForLine(matches, timeoutMs);
}

std::optional<std::string> IrcTestClient::waitForText(const std::string& text, int timeoutMs) {
    return m_lines.waitForText(text, timeoutMs);
}

std::vector<std::string> IrcTestClient::collectFor(int timeoutMs) {
    // The condition is never true, so the full time passes while events are processed.
    waitUntil([] { return false; }, timeoutMs);
    return m_lines.takeRest();
}

} // namespace testsupport
