/*
 * Decides whether and when to reconnect after a connection ends, and builds the JOIN lines that
 * restore the channels. Received messages go through EndAnnounced, and the first reason found is
 * remembered until onEnded weighs it. A user's quit outranks an announced reason, and any reason
 * other than Lost ends the retries; registering resets the wait and the attempt count.
 */
#include "Reconnect.h"

#include "NickRetry.h"
#include "core/Limits.h"
#include "core/Text.h"

#include <algorithm>

namespace irc {
namespace {

bool ContainsNoCase(std::string_view text, std::string_view word) {
    return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
               return ornex::text::AsciiLower(a) == ornex::text::AsciiLower(b);
           }) != text.end();
}

std::string_view Trimmed(std::string_view name) {
    return ornex::text::Trim(name, " ");
}

} // namespace

std::optional<ConnectionEnd> EndAnnounced(const IrcMessage& message, std::string_view ownNick) {
    if (message.command == "465") {
        return ConnectionEnd::Banned;
    }
    // The nickname is compared byte for byte; an empty ownNick is ruled out so that it cannot
    // match an empty parameter.
    if (message.command == "KILL" && !message.params.empty() && !ownNick.empty() &&
        message.params[0] == ownNick) {
        return ConnectionEnd::Killed;
    }
    if (message.command == "ERROR" && !message.params.empty() &&
        ContainsNoCase(message.params.back(), "killed")) {
        return ConnectionEnd::Killed;
    }
    return std::nullopt;
}

void ReconnectPlan::onMessage(const IrcMessage& message, std::string_view ownNick) {
    const std::optional<ConnectionEnd> end = EndAnnounced(message, ownNick);
    // A ban stays a ban even when an ERROR line follows it.
    if (end && !m_announced) {
        m_announced = end;
    }
}

void ReconnectPlan::onRegistered() {
    m_nextWait = std::chrono::milliseconds(0);
    m_attempt = 0;
}

ReconnectPlan::Decision ReconnectPlan::onEnded() {
    Decision decision;
    if (m_userQuit) {
        decision.why = ConnectionEnd::UserQuit;
    } else if (m_announced) {
        decision.why = *m_announced;
    }
    // Stopping is sticky: once set here, later calls return no new wait even if their reason is
    // Lost.
    if (m_stopped || decision.why != ConnectionEnd::Lost) {
        m_stopped = true;
        return decision;
    }
    using ornex::limits::kReconnectCap;
    using ornex::limits::kReconnectFirst;
    // Zero means no wait has been used since the last registration; doubling it would stay zero,
    // so the first wait is set outright. Later ones double until the cap.
    m_nextWait =
        m_nextWait.count() == 0 ? kReconnectFirst : std::min(m_nextWait * 2, kReconnectCap);
    decision.retryIn = m_nextWait;
    decision.attempt = ++m_attempt;
    return decision;
}

std::vector<std::string> RejoinLines(const std::vector<std::string>& channels) {
    constexpr std::string_view kHead = "JOIN ";
    constexpr std::string_view kEnd = "\r\n";
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& raw : channels) {
        const std::string_view name = Trimmed(raw);
        // A comma or space inside a name would split it into other JOIN arguments. The set needs
        // its explicit length because it contains a NUL.
        if (name.empty() ||
            name.find_first_of(std::string_view(" ,\r\n\0\a", 7)) != std::string_view::npos) {
            continue;
        }
        if (kHead.size() + name.size() + kEnd.size() > ornex::limits::kIrcLineBytes) {
            continue; // no server takes a name this long
        }
        // The 1 is the comma. With "JOIN #a" (7 bytes), adding "#b" needs 7 + 1 + 2 + 2 = 12
        // bytes, CR LF included. The check above ensures that a name starting a new line fits.
        if (!line.empty() &&
            line.size() + 1 + name.size() + kEnd.size() > ornex::limits::kIrcLineBytes) {
            lines.push_back(line + std::string(kEnd));
            line.clear();
        }
        if (line.empty()) {
            line = std::string(kHead);
        } else {
            line += ',';
        }
        line += name;
    }
    // Sends off the last, partly filled line; with no usable channel the result stays empty.
    if (!line.empty()) {
        lines.push_back(line + std::string(kEnd));
    }
    return lines;
}

} // namespace irc
