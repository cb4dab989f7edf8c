// The answer bot's world for its end-to-end test and its benchmark: a real ngircd, a real
// ornex-answerd, the program connected as "me" through its connection dialog and joined to
// #a and #b by typing "/join" into its input lines, and a scripted user "bob" in both
// channels who asks the questions.
#pragma once

#include "AnswerService.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class CIRCRView;
class CIRCView;

namespace answerbot {

inline constexpr const char kOwnNick[] = "me";
inline constexpr const char kAsker[] = "bob";
inline constexpr const char kChannelA[] = "#a";
inline constexpr const char kChannelB[] = "#b";

class AnswerBotSession {
public:
    AnswerBotSession();
    ~AnswerBotSession();

    // Brings everything up; false (and why) when a part did not come up.
    bool start(QString* why);

    CIRCView* serverView() const;
    // The program's window of channel (null when none is open).
    CIRCRView* channelWindow(const std::string& channel) const;
    // Makes the window the active child window, as a click on it would.
    static bool activate(CIRCRView* window);

    testsupport::IrcTestClient& asker() { return m_asker; }
    testsupport::NgircdServer& ircServer() { return m_ircServer; }

    // Starts a fresh ornex-answerd and points the program at it; stops the one before.
    bool startAnswerService(QString* why);
    // Stops the service; the program still asks on its port, where no one listens now.
    void stopAnswerService();

    // bob says text to target (a channel, or the own nickname for a private message).
    void ask(const std::string& target, const std::string& text);
    // The text of the program's next PRIVMSG that bob receives for target (a channel, or
    // bob himself for a private reply), without the line end; nullopt on timeout. Lines that
    // bob received before it are taken.
    std::optional<std::string> waitForReply(const std::string& target, int timeoutMs = 10000);
    // How many of bob's received lines are the program's messages to target, from line
    // `from` on.
    std::size_t repliesSince(std::size_t from, const std::string& target) const;

private:
    bool connectProgram(QString* why);
    bool joinByTyping(const std::string& channel, QString* why);

    testsupport::NgircdServer m_ircServer;
    std::unique_ptr<testsupport::AnswerService> m_service;
    testsupport::IrcTestClient m_asker;
};

// The bytes that begin every PRIVMSG text of the program: the colour code 0x03 and "12".
inline constexpr const char kTextPrefix[] = "\x03"
                                            "12";

} // namespace answerbot
