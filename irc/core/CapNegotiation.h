// IRCv3 capability negotiation at the start of a connection, and SASL PLAIN inside it. The
// client opens with CAP LS 302 (before PASS, NICK and USER); the server lists what it offers,
// the client asks for what it uses (multi-prefix, server-time, message-tags, and sasl when an
// account is given and the server takes PLAIN), logs in with the account when sasl was
// granted, and always ends with CAP END, so that registration goes on whatever the answers.
// A server that does not know CAP answers 421 (or nothing, and welcomes the client): the
// negotiation is then over without a word. Plain logic: the connection writes what comes
// back, shows the notices, and calls onDeadline() when a reply it waits for is overdue.
#pragma once

#include "IrcMessage.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace irc {

// The line that opens the negotiation.
inline constexpr char kCapStartLine[] = "CAP LS 302\r\n";

struct CapOutput {
    std::vector<std::string> write;   // lines to send now, in order, CR LF ended
    std::vector<std::string> notices; // lines for the server window (UTF-8)
    bool handled = false;             // the line belongs to the negotiation: not shown raw
};

class CapNegotiation {
public:
    // account empty: no SASL. Account and password are UTF-8, as SASL carries them.
    CapNegotiation(std::string account, std::string password);

    // One received message. 001 ends whatever is under way (the server did not wait).
    CapOutput onMessage(const IrcMessage& message);
    // The reply the client waits for did not come in time: what was asked is given up
    // (an unanswered login is aborted) and the negotiation ends.
    CapOutput onDeadline();

    // A reply of the server is due (the deadline runs); false once the negotiation is over.
    bool waiting() const { return m_step != Step::Done; }
    // The server granted cap (as the server named it, without modifiers).
    bool enabled(std::string_view cap) const;

private:
    enum class Step {
        Listing,        // CAP LS sent: its lines are gathered until the last one
        Requesting,     // CAP REQ sent: waiting for ACK or NAK
        Authenticating, // AUTHENTICATE PLAIN sent: waiting for "AUTHENTICATE +"
        Verifying,      // the credentials sent: waiting for 903 or a failure
        Done,
    };

    void onListed(CapOutput& out);
    void onSaslNumeric(std::string_view command, const IrcMessage& message, CapOutput& out);
    void end(CapOutput& out);
    bool saslUsable() const;

    std::string m_account;
    std::string m_password;
    Step m_step = Step::Listing;
    std::map<std::string, std::string> m_offered; // with each value ("sasl" -> "PLAIN,EXTERNAL")
    std::vector<std::string> m_enabled;
    bool m_saslAsked = false; // sasl was in the request
};

} // namespace irc
