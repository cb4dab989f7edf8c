/*
 * Plays the server side of IRC for one client at a time, on the Qt event loop and without threads,
 * so it answers only while events are processed, as they are during the waits. Incoming bytes
 * collect in m_tail, are cut into lines, recorded in m_lines and passed to onLine(), which answers
 * or updates the registration state. The welcome is held back until nick, user and, when a CAP
 * script is set, the end of negotiation have been seen. After it a JOIN is answered with the
 * channel's names.
 */
#include "ScriptedIrcServer.h"

#include <QByteArray>

#include <sstream>
#include <utility>

namespace testsupport {
namespace {

// The first word after the command, without a leading ":" (JOIN and NAMES arguments).
std::string argumentOf(const std::string& line) {
    std::size_t at = line.find(' ');
    // Without a space, at becomes the line's length, where line[at] is the terminating null, and
    // the result is empty. "JOIN :#c key" gives "#c".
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

// The words of line, a trailing parameter (after " :") as one.
std::vector<std::string> wordsOf(const std::string& line) {
    std::string body = line.substr(0, line.find_first_of("\r\n"));
    std::string trailing;
    // "CAP REQ :sasl server-time" gives the three words "CAP", "REQ" and "sasl server-time". An
    // empty trailing parameter is still added, as an empty word.
    const std::size_t colon = body.find(" :");
    const bool hasTrailing = colon != std::string::npos;
    if (hasTrailing) {
        trailing = body.substr(colon + 2);
        body.erase(colon);
    }
    std::vector<std::string> words;
    std::istringstream in(body);
    for (std::string word; in >> word;)
        words.push_back(word);
    if (hasTrailing)
        words.push_back(trailing);
    return words;
}

} // namespace

ScriptedIrcServer::ScriptedIrcServer() {
    // Port 0 lets the system pick a free port, so test programs running side by side do not
    // collide.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server,
                     [this] { onNewConnection(); });
}

ScriptedIrcServer::~ScriptedIrcServer() {
    if (m_client) {
        // The signal connections go first, so that nothing abort() sets off calls back into this
        // object while it is being destroyed.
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
    // A list given with setNames() replaces the default pair entirely, so it has to include the
    // client's own nick if that should be shown.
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
    // Hands the bytes to the system at once instead of at the next pass of the event loop.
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
        // A pending socket is a child of m_server; without a parent it belongs to m_client alone
        // and is not deleted by both.
        socket->setParent(nullptr);
        if (m_client)
            m_client->disconnect();
        m_client.reset(socket);
        // Half a line left by the previous connection must not be joined to the first line of this
        // one.
        m_tail.clear();
        m_client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        QObject::connect(m_client.get(), &QIODevice::readyRead, m_client.get(),
                         [this] { onReadyRead(); });
    }
}

void ScriptedIrcServer::onReadyRead() {
    m_tail += m_client->readAll().toStdString();
    std::size_t lf;
    // One read may hold several lines or part of one: "NICK jo" stays in m_tail until "e\r\n"
    // completes it. Lines keep their line end, which the parsing helpers cut off.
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
    if (command == "CAP") {
        onCap(line);
    } else if (command == "AUTHENTICATE") {
        onAuthenticate(line);
    } else if (command == "NICK") {
        m_nick = argumentOf(line);
    } else if (command == "USER") {
        m_gotUser = true;
    } else if (command == "JOIN" && !m_welcomed) {
        // Counted as well as refused, so that a test can tell whether the program joined too
        // early.
        ++m_joinsBeforeWelcome;
        send(server + " 451 * :You have not registered\r\n");
    } else if (command == "JOIN") {
        // The reply to a JOIN comes in one write, as a real server sends it.
        const std::string channel = argumentOf(line);
        // m_afterJoinReply goes out in the same write, right behind the names, and exchange()
        // empties it so that only one JOIN carries it.
        send(":" + m_nick + "!~" + m_nick + "@127.0.0.1 JOIN :" + channel + "\r\n" +
             namesReply(channel) + std::exchange(m_afterJoinReply, std::string()));
    } else if (command == "NAMES") {
        send(namesReply(argumentOf(line)));
    }
    // Tried after every line, because NICK, USER or CAP END may each be the last piece missing.
    welcomeWhenRegistered();
}

void ScriptedIrcServer::speakCap(CapScript script) {
    m_cap = std::move(script);
}

void ScriptedIrcServer::onCap(const std::string& line) {
    const std::string server = std::string(":") + kServerName;
    const std::string nick = m_nick.empty() ? "*" : m_nick;
    if (m_refuseCap) {
        send(server + " 421 " + nick + " CAP :Unknown command\r\n");
        return;
    }
    // Without a script CAP gets no answer at all, and the welcome does not wait for its end.
    if (!m_cap)
        return;
    const std::vector<std::string> words = wordsOf(line);
    const std::string sub = words.size() > 1 ? words[1] : std::string();
    if (sub == "LS") {
        const std::string& list = m_cap->offered;
        // The list is split at the first space from its middle on. "sasl away-notify server-time"
        // has 28 characters, so the search starts at 14 and finds 16: "sasl away-notify" goes out
        // first, marked with "*" as unfinished, then "server-time". With no space in the second
        // half it goes out as one line.
        const std::size_t half = list.find(' ', list.size() / 2);
        if (m_cap->splitList && half != std::string::npos)
            send(server + " CAP " + nick + " LS * :" + list.substr(0, half) + "\r\n" + server +
                 " CAP " + nick + " LS :" + list.substr(half + 1) + "\r\n");
        else
            send(server + " CAP " + nick + " LS :" + list + "\r\n");
    } else if (sub == "REQ" && words.size() > 2) {
        std::istringstream asked(words.back());
        bool all = true;
        bool serverTime = false;
        for (std::string cap; asked >> cap;) {
            bool known = false;
            std::istringstream list(m_cap->offered);
            // Only the part before "=" is compared, so an offered "sasl=PLAIN" satisfies a request
            // for "sasl". A single unknown name turns the answer for the whole request into NAK.
            for (std::string entry; list >> entry;)
                known = known || entry.substr(0, entry.find('=')) == cap;
            all = all && known;
            serverTime = serverTime || cap == "server-time";
        }
        m_serverTime = all && serverTime;
        send(server + " CAP " + nick + (all ? " ACK :" : " NAK :") + words.back() + "\r\n");
    } else if (sub == "END") {
        m_capEnded = true;
    }
}

void ScriptedIrcServer::onAuthenticate(const std::string& line) {
    const std::string server = std::string(":") + kServerName;
    const std::string nick = m_nick.empty() ? "*" : m_nick;
    const std::string argument = argumentOf(line);
    if (!m_cap)
        return;
    if (argument == "PLAIN") {
        // Each new attempt starts with an empty payload, so chunks of an earlier one cannot mix
        // in.
        m_payload.clear();
        if (m_cap->answerAuthenticate)
            send("AUTHENTICATE +\r\n");
        return;
    }
    if (argument == "*") {
        send(server + " 906 " + nick + " :SASL authentication aborted\r\n");
        return;
    }
    // A lone "+" is an empty chunk. It ends a payload whose last chunk had exactly 400 characters,
    // which would otherwise look unfinished.
    if (argument != "+")
        m_payload += argument;
    // A chunk of 400 says more follows.
    if (argument.size() == 400)
        return;
    // Invalid base64 decodes to nothing here, which never equals the expected text with its two
    // null characters, so it ends in the 904 reply unless saslReply is set.
    const QByteArray decoded = QByteArray::fromBase64(QByteArray::fromStdString(m_payload),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    m_credentials = decoded.toStdString();
    // PLAIN carries two identities and the password, separated by nulls; both identities must be
    // the account here. The nulls are added as characters, since an empty C string would add
    // nothing.
    const std::string expected = m_cap->account + '\0' + m_cap->account + '\0' + m_cap->password;
    // A scripted saslReply wins even over correct credentials, which lets a test force any
    // failure; m_credentials is set by then either way.
    if (!m_cap->saslReply.empty()) {
        send(server + " " + m_cap->saslReply + " " + nick + " :SASL says no\r\n");
    } else if (m_credentials == expected) {
        send(server + " 900 " + nick + " " + nick + "!u@127.0.0.1 " + m_cap->account +
             " :You are now logged in as " + m_cap->account + "\r\n" + server + " 903 " + nick +
             " :SASL authentication successful\r\n");
    } else {
        send(server + " 904 " + nick + " :SASL authentication failed\r\n");
    }
}

void ScriptedIrcServer::welcome() {
    // Lifts only the hold: if the client has not finished registering, the welcome follows with
    // the line that completes it.
    m_holdWelcome = false;
    welcomeWhenRegistered();
}

void ScriptedIrcServer::welcomeWhenRegistered() {
    if (m_welcomed || m_holdWelcome || m_nick.empty() || !m_gotUser || (m_cap && !m_capEnded))
        return;
    // Set before sending, it keeps later lines from bringing a second welcome and opens the way
    // for JOIN.
    m_welcomed = true;
    const std::string server = std::string(":") + kServerName;
    send(std::string(m_serverTime ? "@time=2026-12-25T08:00:00.000Z " : "") + server + " 001 " +
         m_nick + " :Welcome to the scripted IRC server " + m_nick + "\r\n" + server + " 376 " +
         m_nick + " :End of MOTD command\r\n");
}

// Both waits move the one cursor in m_lines, so a line taken by either is not found again by the
// other.
std::optional<std::string> ScriptedIrcServer::waitForLine(const LinePredicate& matches,
                                                          int timeoutMs) {
    return m_lines.waitForLine(matches, timeoutMs);
}

std::optional<std::string> ScriptedIrcServer::waitForText(const std::string& text, int timeoutMs) {
    return m_lines.waitForText(text, timeoutMs);
}

} // namespace testsupport
