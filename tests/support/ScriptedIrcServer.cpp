#include "ScriptedIrcServer.h"

#include <utility>

namespace testsupport {
namespace {

// The first word after the command, without a leading ":" (JOIN and NAMES arguments).
std::string argumentOf(const std::string& line) {
    std::size_t at = line.find(' ');
    at = at == std::string::npos ? line.size() : line.find_first_not_of(' ', at);
    if (at == std::string::npos)
        return {};
    if (line[at] == ':')
        ++at;
    const std::size_t end = line.find_first_of(" \r\n", at);
    return line.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string commandOf(const std::string& line) {
    return line.substr(0, line.find_first_of(" \r\n"));
}

} // namespace

ScriptedIrcServer::ScriptedIrcServer() {
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server,
                     [this] { onNewConnection(); });
}

ScriptedIrcServer::~ScriptedIrcServer() {
    if (m_client) {
        m_client->disconnect();
        m_client->abort();
    }
}

bool ScriptedIrcServer::hasClient() const {
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void ScriptedIrcServer::setNames(const std::string& channel, std::vector<std::string> names) {
    m_names[channel] = std::move(names);
}

std::string ScriptedIrcServer::namesReply(const std::string& channel) const {
    std::vector<std::string> names{m_nick, "peer"};
    if (auto it = m_names.find(channel); it != m_names.end())
        names = it->second;
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "" : " ") + name;
    const std::string server = std::string(":") + kServerName;
    return server + " 353 " + m_nick + " = " + channel + " :" + list + "\r\n" + server + " 366 " +
           m_nick + " " + channel + " :End of NAMES list\r\n";
}

void ScriptedIrcServer::send(const std::string& bytes) {
    if (!hasClient())
        return;
    m_client->write(bytes.data(), static_cast<qint64>(bytes.size()));
    m_client->flush();
}

void ScriptedIrcServer::closeClient() {
    // An orderly close: what was sent still arrives, then the end of the stream.
    if (hasClient())
        m_client->disconnectFromHost();
}

void ScriptedIrcServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        if (hasClient()) {
            // One client at a time: the program.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(nullptr);
        if (m_client)
            m_client->disconnect();
        m_client.reset(socket);
        m_tail.clear();
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(m_client.get(), &QIODevice::readyRead, m_client.get(),
                         [this] { onReadyRead(); });
    }
}

void ScriptedIrcServer::onReadyRead() {
    m_tail += m_client->readAll().toStdString();
    std::size_t lf;
    while ((lf = m_tail.find('\n')) != std::string::npos) {
        std::string line = m_tail.substr(0, lf + 1);
        m_tail.erase(0, lf + 1);
        m_lines.add(line);
        onLine(line);
    }
}

void ScriptedIrcServer::onLine(const std::string& line) {
    const std::string command = commandOf(line);
    const std::string server = std::string(":") + kServerName;
    if (command == "NICK") {
        m_nick = argumentOf(line);
    } else if (command == "USER") {
        m_gotUser = true;
    } else if (command == "JOIN" && !m_welcomed) {
        ++m_joinsBeforeWelcome;
        send(server + " 451 * :You have not registered\r\n");
    } else if (command == "JOIN") {
        // The reply to a JOIN comes in one write, as a real server sends it.
        const std::string channel = argumentOf(line);
        send(":" + m_nick + "!~" + m_nick + "@127.0.0.1 JOIN :" + channel + "\r\n" +
             namesReply(channel) + std::exchange(m_afterJoinReply, std::string()));
    } else if (command == "NAMES") {
        send(namesReply(argumentOf(line)));
    }
    welcomeWhenRegistered();
}

void ScriptedIrcServer::welcome() {
    m_holdWelcome = false;
    welcomeWhenRegistered();
}

void ScriptedIrcServer::welcomeWhenRegistered() {
    if (m_welcomed || m_holdWelcome || m_nick.empty() || !m_gotUser)
        return;
    m_welcomed = true;
    const std::string server = std::string(":") + kServerName;
    send(server + " 001 " + m_nick + " :Welcome to the scripted IRC server " + m_nick + "\r\n" +
         server + " 376 " + m_nick + " :End of MOTD command\r\n");
}

std::optional<std::string> ScriptedIrcServer::waitForLine(const LinePredicate& matches,
                                                          int timeoutMs) {
    return m_lines.waitForLine(matches, timeoutMs);
}

std::optional<std::string> ScriptedIrcServer::waitForText(const std::string& text, int timeoutMs) {
    return m_lines.waitForText(text, timeoutMs);
}

} // namespace testsupport
