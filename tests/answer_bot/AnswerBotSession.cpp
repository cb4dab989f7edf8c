/*
 * Runs a whole conversation between the program and a scripted user through a real IRC server.
 * start() brings up the server, the answer service, the scripted user and the program in that
 * order, and stops at the first part that fails, with the reason in why. From then on the scripted
 * client is the observer: joins and replies are recognised by the lines the server relays to it.
 */
#include "AnswerBotSession.h"

#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMDIClient.h"
#include "CMainFrame.h"
#include "ProgramWindows.h"
#include "TestSupport.h"
#include "qa/core/ServiceEndpoint.h"

namespace answerbot {
namespace {

// The program's own PRIVMSG to target, as relayed by the server to another user.
bool IsReplyTo(const std::string& line, const std::string& target) {
    // The prefix must open the line and include the "!", so ":me!" matches while a nickname such
    // as "me2" does not.
    return line.rfind(std::string(":") + kOwnNick + "!", 0) == 0 &&
           line.find(" PRIVMSG " + target + " :") != std::string::npos;
}

} // namespace

AnswerBotSession::AnswerBotSession() = default;

// The windows are closed in the body, while the server and service members still exist; those are
// destroyed only afterwards.
AnswerBotSession::~AnswerBotSession() {
    m_asker.disconnect();
    if (CMainFrame* main = testsupport::frame()) {
        if (main->MDIClient())
            main->MDIClient()->closeAllSubWindows();
    }
}

bool AnswerBotSession::start(QString* why) {
    if (!m_ircServer.start()) {
        *why = QStringLiteral("ngircd did not start: ") + m_ircServer.log();
        return false;
    }
    if (!startAnswerService(why))
        return false;
    // The scripted user joins before the program does, since the server relays the greeting only
    // to users already in the channel.
    if (!m_asker.connectTo(m_ircServer.port()) || !m_asker.registerAs(kAsker) ||
        !m_asker.join(kChannelA) || !m_asker.join(kChannelB)) {
        *why = QStringLiteral("the scripted client did not get into #a and #b");
        return false;
    }
    return connectProgram(why) && joinByTyping(kChannelA, why) && joinByTyping(kChannelB, why);
}

bool AnswerBotSession::startAnswerService(QString* why) {
    // The old service is destroyed before its successor is constructed; assignment alone would
    // have both alive for a moment.
    m_service.reset();
    m_service = std::make_unique<testsupport::AnswerService>();
    if (!m_service->isRunning()) {
        *why = QStringLiteral("ornex-answerd did not start: ") + m_service->errorString();
        return false;
    }
    return true;
}

void AnswerBotSession::stopAnswerService() {
    if (!m_service)
        return;
    // Host and port are copied out first, because the reset destroys the object they are read
    // from.
    const qa::QaEndpoint gone{m_service->host().toStdString(), m_service->port()};
    m_service.reset();
    // Without an injected endpoint the build default would be asked; keep the closed port.
    qa::SetServiceEndpoint(gone);
}

bool AnswerBotSession::connectProgram(QString* why) {
    // The default server (this machine) and the ticked "开启ORNEX" stay as they are.
    if (!testsupport::connectProgram(m_ircServer.port(), QString::fromLatin1(kOwnNick),
                                     std::nullopt, why))
        return false;
    if (!m_asker.isConnected()) {
        *why = QStringLiteral("the program did not connect");
        return false;
    }
    return true;
}

// The greeting proves the join on the server's side, the window lookup on the program's side; both
// are required.
bool AnswerBotSession::joinByTyping(const std::string& channel, QString* why) {
    if (!testsupport::typeJoin(channel)) {
        *why = QStringLiteral("no IRC window is active");
        return false;
    }
    // Joined once the greeting, sent after the names reply, reaches the other user.
    const auto greeting = m_asker.waitForLine([&](const std::string& line) {
        return IsReplyTo(line, channel) && line.find("clever Dick") != std::string::npos;
    });
    if (!greeting || !channelWindow(channel)) {
        *why = QStringLiteral("the program did not join %1").arg(QString::fromStdString(channel));
        return false;
    }
    return true;
}

CIRCView* AnswerBotSession::serverView() const {
    return testsupport::serverView();
}

CIRCRView* AnswerBotSession::channelWindow(const std::string& channel) const {
    return testsupport::channelWindow(channel);
}

bool AnswerBotSession::activate(CIRCRView* window) {
    return testsupport::activate(window);
}

// The text goes into a single IRC line, so it must not contain a line break.
void AnswerBotSession::ask(const std::string& target, const std::string& text) {
    m_asker.sendLine("PRIVMSG " + target + " :" + text);
}

std::optional<std::string> AnswerBotSession::waitForReply(const std::string& target,
                                                          int timeoutMs) {
    const auto line = m_asker.waitForLine(
        [&](const std::string& received) { return IsReplyTo(received, target); }, timeoutMs);
    if (!line)
        return std::nullopt;
    // The first marker ends where the text begins: for target "#a", ":me!u@h PRIVMSG #a :hi"
    // followed by CR LF gives "hi" once the loop has dropped the line end. The search cannot fail
    // here, as IsReplyTo has already found the same marker.
    const std::string marker = " PRIVMSG " + target + " :";
    std::string text = line->substr(line->find(marker) + marker.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

// Take the size of the received list before asking and pass it as from: with 5 lines then and 8
// now, indexes 5 to 7 are checked. A from beyond the end gives 0.
std::size_t AnswerBotSession::repliesSince(std::size_t from, const std::string& target) const {
    std::size_t count = 0;
    const auto& lines = m_asker.received();
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (IsReplyTo(lines[i], target))
            ++count;
    }
    return count;
}

} // namespace answerbot
