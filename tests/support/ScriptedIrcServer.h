// An IRC server that plays scripted bytes to the program, on 127.0.0.1 and a free port. It
// does just enough of IRC to let the program in: a welcome after NICK and USER, the join
// reply after JOIN (451 before the welcome, as servers refuse it), a names reply after
// NAMES. It ignores CAP, as a server that does not know it, unless told to speak it (with
// SASL PLAIN) or to refuse it with 421. Everything else it sends is what the test tells it to, byte
// for byte, however malformed. It runs on the UI thread's event loop, so tests wait for it with
// testsupport::waitUntil, as for the program itself.
#pragma once

#include "ReceivedLines.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ScriptedIrcServer {
public:
    using LinePredicate = ReceivedLines::LinePredicate;
    static constexpr const char* kServerName = "irc.scripted.test";

    ScriptedIrcServer();
    ~ScriptedIrcServer();
    ScriptedIrcServer(const ScriptedIrcServer&) = delete;
    ScriptedIrcServer& operator=(const ScriptedIrcServer&) = delete;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // The program's connection is there.
    bool hasClient() const;
    // The nickname the client registered with.
    const std::string& clientNick() const { return m_nick; }

    // The members named in the names reply of channel (as "#c", no leading space); the own
    // nickname and "peer" when none were set.
    void setNames(const std::string& channel, std::vector<std::string> names);
    // The 353 and 366 lines of channel, 353 holding every member on one line.
    std::string namesReply(const std::string& channel) const;

    // Bytes sent in the same write as the next join reply, after it (traffic that a real
    // server may put in the same read).
    void appendToNextJoinReply(std::string bytes) { m_afterJoinReply = std::move(bytes); }

    // The welcome waits for welcome(), as from a server still looking the client up.
    void holdWelcome() { m_holdWelcome = true; }
    // Sends the welcome now (or once NICK and USER have come).
    void welcome();
    // JOINs that came before the welcome.
    int joinsBeforeWelcome() const { return m_joinsBeforeWelcome; }

    // How the server answers capability negotiation and the SASL login inside it.
    struct CapScript {
        // What CAP LS lists; sent on two lines ("*" on the first) when splitList.
        std::string offered = "multi-prefix server-time message-tags sasl=PLAIN,EXTERNAL";
        bool splitList = false;
        // The credentials taken (900 and 903); others get 904.
        std::string account;
        std::string password;
        // The numeric for any credentials instead ("906": the server aborts the login).
        std::string saslReply;
        // false: AUTHENTICATE PLAIN is never answered.
        bool answerAuthenticate = true;
    };
    // The server knows CAP: it lists script.offered, grants a REQ of what it offers (NAK
    // otherwise), takes SASL PLAIN, and welcomes only once CAP END has come. The welcome
    // carries a server-time tag when that was granted.
    void speakCap(CapScript script);
    // CAP gets 421, as from a server that does not know the command.
    void refuseCap() { m_refuseCap = true; }
    // CAP END came.
    bool capEnded() const { return m_capEnded; }
    // The SASL credentials the client sent, its AUTHENTICATE payload joined and decoded.
    const std::string& saslCredentials() const { return m_credentials; }

    // Bytes to the client exactly as given, in one write.
    void send(const std::string& bytes);
    // Ends the client's connection in order (after what was sent).
    void closeClient();

    // Lines from the client (CR LF kept), every one so far, and waits as IrcTestClient has.
    const std::vector<std::string>& received() const { return m_lines.all(); }
    std::optional<std::string> waitForLine(const LinePredicate& matches, int timeoutMs = 10000);
    std::optional<std::string> waitForText(const std::string& text, int timeoutMs = 10000);

private:
    void onNewConnection();
    void onReadyRead();
    void onLine(const std::string& line);
    void welcomeWhenRegistered();
    void onCap(const std::string& line);
    void onAuthenticate(const std::string& line);

    QTcpServer m_server;
    std::unique_ptr<QTcpSocket> m_client;
    std::string m_tail;
    ReceivedLines m_lines;
    std::string m_nick;
    bool m_gotUser = false;
    bool m_welcomed = false;
    bool m_holdWelcome = false;
    int m_joinsBeforeWelcome = 0;
    std::map<std::string, std::vector<std::string>> m_names;
    std::string m_afterJoinReply;
    std::optional<CapScript> m_cap;
    bool m_refuseCap = false;
    bool m_capEnded = false;
    bool m_serverTime = false; // granted
    std::string m_payload;     // base64 AUTHENTICATE chunks so far
    std::string m_credentials;
};

} // namespace testsupport
