#include "CapNegotiation.h"

#include "ConnectionTexts.h"
#include "SaslPlain.h"
#include "core/Text.h"

#include <algorithm>

namespace irc {
namespace {

constexpr char kCapEndLine[] = "CAP END\r\n";
constexpr char kAuthenticatePlainLine[] = "AUTHENTICATE PLAIN\r\n";
constexpr char kAuthenticateAbortLine[] = "AUTHENTICATE *\r\n";

// What this client makes use of, in the order it asks for them: names with every mode
// symbol in member lists, the server's time of each line, and tags read (and otherwise
// ignored) on every message.
constexpr std::string_view kWanted[] = {"multi-prefix", "server-time", "message-tags"};

bool Is(std::string_view word, std::string_view name) {
    return ornex::text::EqualsAsciiNoCase(word, name);
}

// Space separated words of a capability list.
std::vector<std::string_view> Words(std::string_view list) {
    std::vector<std::string_view> words;
    while (!list.empty()) {
        const std::size_t start = list.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        list.remove_prefix(start);
        words.push_back(list.substr(0, list.find(' ')));
        list.remove_prefix(words.back().size());
    }
    return words;
}

// A numeric about a command the server does not know (421) or takes only after
// registration (451) names that command.
bool RefusesCommand(const IrcMessage& message, std::string_view command) {
    return (message.command == "421" || message.command == "451") && message.params.size() >= 2 &&
           Is(message.params[1], command);
}

} // namespace

CapNegotiation::CapNegotiation(std::string account, std::string password)
    : m_account(std::move(account)), m_password(std::move(password)) {}

bool CapNegotiation::enabled(std::string_view cap) const {
    return std::find(m_enabled.begin(), m_enabled.end(), cap) != m_enabled.end();
}

bool CapNegotiation::saslUsable() const {
    const auto sasl = m_offered.find("sasl");
    if (sasl == m_offered.end())
        return false;
    // No list of mechanisms (the older form of the offer): PLAIN is worth a try.
    if (sasl->second.empty())
        return true;
    std::string_view mechanisms = sasl->second;
    while (!mechanisms.empty()) {
        const std::size_t comma = mechanisms.find(',');
        if (Is(mechanisms.substr(0, comma), "PLAIN"))
            return true;
        mechanisms.remove_prefix(comma == std::string_view::npos ? mechanisms.size() : comma + 1);
    }
    return false;
}

void CapNegotiation::end(CapOutput& out) {
    out.write.emplace_back(kCapEndLine);
    m_step = Step::Done;
}

void CapNegotiation::onListed(CapOutput& out) {
    std::string request;
    for (std::string_view cap : kWanted) {
        if (m_offered.count(std::string(cap)))
            request += (request.empty() ? "" : " ") + std::string(cap);
    }
    if (!m_account.empty()) {
        if (saslUsable()) {
            request += request.empty() ? "sasl" : " sasl";
            m_saslAsked = true;
        } else if (m_offered.count("sasl")) {
            out.notices.push_back(SaslMechanismsText(m_offered.at("sasl")));
        } else {
            out.notices.push_back(SaslUnavailableText(m_account));
        }
    }
    if (request.empty()) {
        end(out);
        return;
    }
    out.write.push_back("CAP REQ :" + request + "\r\n");
    m_step = Step::Requesting;
}

CapOutput CapNegotiation::onMessage(const IrcMessage& message) {
    CapOutput out;
    const std::string_view command = message.command;
    if (command == "001") {
        // Welcomed before the server said anything of CAP: it does not know it.
        if (m_step == Step::Listing && !m_account.empty())
            out.notices.push_back(SaslUnavailableText(m_account));
        m_step = Step::Done;
        return out;
    }
    if (Is(command, "CAP")) {
        out.handled = true;
        // CAP <nick> <subcommand> [*] :<list>; "*" before the list: more lines follow.
        if (message.params.size() < 3)
            return out;
        const std::string_view sub = message.params[1];
        const bool more = message.params.size() >= 4 && message.params[2] == "*";
        const std::string_view list = message.params.back();
        if (Is(sub, "LS") && m_step == Step::Listing) {
            for (std::string_view word : Words(list)) {
                const std::size_t equals = word.find('=');
                m_offered[std::string(word.substr(0, equals))] =
                    equals == std::string_view::npos ? std::string()
                                                     : std::string(word.substr(equals + 1));
            }
            if (!more)
                onListed(out);
        } else if (Is(sub, "ACK") && m_step == Step::Requesting) {
            for (std::string_view word : Words(list)) {
                if (word.front() == '-') // a capability switched off
                    continue;
                m_enabled.emplace_back(word.substr(0, word.find('=')));
            }
            if (m_saslAsked && enabled("sasl")) {
                out.write.emplace_back(kAuthenticatePlainLine);
                m_step = Step::Authenticating;
            } else {
                end(out);
            }
        } else if (Is(sub, "NAK") && m_step == Step::Requesting) {
            // The request is granted as a whole or not at all: nothing was enabled.
            if (m_saslAsked)
                out.notices.emplace_back(kSaslRefusedCapText);
            end(out);
        }
        // NEW, DEL, LIST and late answers change nothing the client uses.
        return out;
    }
    if (RefusesCommand(message, "CAP")) {
        // An older server: it registers the client as it always did.
        out.handled = true;
        if (m_step == Step::Listing && !m_account.empty())
            out.notices.push_back(SaslUnavailableText(m_account));
        m_step = Step::Done;
        return out;
    }
    if (Is(command, "AUTHENTICATE")) {
        out.handled = true;
        if (m_step == Step::Authenticating && !message.params.empty() && message.params[0] == "+") {
            out.write = AuthenticateLines(PlainCredentials(m_account, m_password));
            m_step = Step::Verifying;
        }
        return out;
    }
    if (command.size() == 3 && command >= "900" && command <= "908") {
        out.handled = true;
        onSaslNumeric(command, message, out);
        return out;
    }
    if (RefusesCommand(message, "AUTHENTICATE") &&
        (m_step == Step::Authenticating || m_step == Step::Verifying)) {
        out.handled = true;
        out.notices.emplace_back(kSaslAbortedText);
        end(out);
    }
    return out;
}

void CapNegotiation::onSaslNumeric(std::string_view command, const IrcMessage& message,
                                   CapOutput& out) {
    const bool under = m_step == Step::Authenticating || m_step == Step::Verifying;
    if (command == "900") {
        // 900 <nick> <mask> <account> :text
        out.notices.push_back(
            SaslLoggedInText(message.params.size() >= 4 ? message.params[2] : m_account));
        return;
    }
    if (command == "901") // logged out: said only when the user asks for it
        return;
    if (command == "903") {
        out.notices.emplace_back(kSaslSucceededText);
    } else if (command == "902") {
        out.notices.emplace_back(kSaslLockedText);
    } else if (command == "904") {
        out.notices.emplace_back(kSaslFailedText);
    } else if (command == "905") {
        out.notices.emplace_back(kSaslTooLongText);
    } else if (command == "906") {
        out.notices.emplace_back(kSaslAbortedText);
    } else if (command == "907") {
        out.notices.emplace_back(kSaslAlreadyText);
    } else if (command == "908") {
        // 908 <nick> <mechanisms> :are available SASL mechanisms
        out.notices.push_back(SaslMechanismsText(message.params.size() >= 2 ? message.params[1]
                                                                            : std::string_view()));
    }
    if (under)
        end(out);
}

CapOutput CapNegotiation::onDeadline() {
    CapOutput out;
    switch (m_step) {
    case Step::Done:
        return out;
    case Step::Authenticating:
    case Step::Verifying:
        out.write.emplace_back(kAuthenticateAbortLine);
        out.notices.push_back(SaslTimeoutText());
        break;
    case Step::Listing:
    case Step::Requesting:
        // A server still looking the client up, or one that does not know CAP and says
        // nothing: CAP END lets the first go on and costs the second an error it ignores.
        break;
    }
    end(out);
    return out;
}

} // namespace irc
