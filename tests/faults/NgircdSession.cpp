/*
 * Brings up a server, a relay in front of it, a scripted user and the program, then turns what
 * that user receives into plain reply text. start() runs the steps in order and stops at the first
 * failure, and the relay exists only once it has got past the server. The user connects straight
 * to the server and the program through the relay, so the relay's record holds only the program's
 * traffic.
 */
#include "NgircdSession.h"

#include "FaultTesting.h"
#include "TestSupport.h"

namespace faulttest {

bool isProgramMessageTo(const std::string& line, const std::string& target) {
    // The "!" ends the nick, so a line from "me2" does not match; " :" ends the target the same
    // way.
    return line.rfind(std::string(":") + kOwnNick + "!", 0) == 0 &&
           line.find(" PRIVMSG " + target + " :") != std::string::npos;
}

NgircdSession::NgircdSession() = default;

NgircdSession::~NgircdSession() {
    // Done in the body, before the members are destroyed, so the relay and server still exist
    // while the windows close.
    m_asker.disconnect();
    closeAllWindows();
}

bool NgircdSession::start(bool answerBot, QString* why) {
    if (!m_ircServer.start()) {
        *why = QStringLiteral("ngircd did not start: ") + m_ircServer.log();
        return false;
    }
    m_proxy = std::make_unique<testsupport::RecordingProxy>(m_ircServer.port());
    if (!m_proxy->isListening()) {
        *why = QStringLiteral("the relay did not start");
        return false;
    }
    // bob joins before the program does, otherwise he could miss the greeting awaited below.
    if (!m_asker.connectTo(m_ircServer.port()) || !m_asker.registerAs(kAsker) ||
        !m_asker.join(kChannel)) {
        *why = QStringLiteral("bob did not get into #a");
        return false;
    }
    if (!connectProgram(m_proxy->port(), QString::fromLatin1(kOwnNick), answerBot, why))
        return false;
    if (!testsupport::waitUntil(
            [] { return serverPane().contains(QStringLiteral("End of MOTD command")); })) {
        *why = QStringLiteral("no welcome in the server window");
        return false;
    }
    typeJoin(kChannel);
    // Joined once the greeting, sent after the names reply, reaches bob.
    const auto greeting = m_asker.waitForLine([](const std::string& line) {
        return isProgramMessageTo(line, kChannel) && line.find("clever Dick") != std::string::npos;
    });
    if (!greeting || !window()) {
        *why = QStringLiteral("the program did not join #a");
        return false;
    }
    return true;
}

CIRCRView* NgircdSession::window() const {
    return channelWindow(kChannel);
}

void NgircdSession::ask(const std::string& target, const std::string& text) {
    m_asker.sendLine("PRIVMSG " + target + " :" + text);
}

std::optional<std::string> NgircdSession::waitForReply(const std::string& target, int timeoutMs) {
    const auto line = m_asker.waitForLine(
        [&](const std::string& received) { return isProgramMessageTo(received, target); },
        timeoutMs);
    if (!line)
        return std::nullopt;
    const std::string marker = " PRIVMSG " + target + " :" + kTextPrefix;
    const std::size_t at = line->find(marker);
    // A badly prefixed line comes back marked, so a caller's comparison fails showing the line;
    // nullopt is left to mean timeout.
    if (at == std::string::npos)
        return std::string("(no control byte and 12) ") + *line;
    std::string text = line->substr(at + marker.size());
    if (text.rfind("\x02\x02", 0) == 0)
        text.erase(0, 2); // the code end before a leading digit or comma
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace faulttest
