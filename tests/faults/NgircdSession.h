// The IRC world of the fault tests: a real ngircd (no flood penalty), the program connected
// to it as "me" through a recording relay (so the test sees every byte on the wire), joined
// to #a by typing "/join #a", and a scripted user "bob" in #a who talks and asks.
#pragma once

#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "RecordingProxy.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class CIRCRView;

namespace faulttest {

inline constexpr const char kOwnNick[] = "me";
inline constexpr const char kAsker[] = "bob";
inline constexpr const char kChannel[] = "#a";
// The bytes that begin every PRIVMSG text of the program.
inline constexpr const char kTextPrefix[] = "\x03"
                                            "12";

class NgircdSession {
public:
    NgircdSession();
    ~NgircdSession();

    // Brings everything up; false (and why) when a part did not come up. With answerBot the
    // dialog's "开启ORNEX" stays ticked.
    bool start(bool answerBot, QString* why);

    testsupport::NgircdServer& ircServer() { return m_ircServer; }
    testsupport::RecordingProxy& proxy() { return *m_proxy; }
    testsupport::IrcTestClient& asker() { return m_asker; }
    CIRCRView* window() const;

    // bob says text to target (the channel, or "me" for a private message).
    void ask(const std::string& target, const std::string& text);
    // The text of the program's next PRIVMSG to target that bob receives (after the control
    // byte and "12", without the line end); nullopt on timeout.
    std::optional<std::string> waitForReply(const std::string& target, int timeoutMs = 10000);

private:
    testsupport::NgircdServer m_ircServer;
    std::unique_ptr<testsupport::RecordingProxy> m_proxy;
    testsupport::IrcTestClient m_asker;
};

// The program's own PRIVMSG to target, as the server relays it to another user.
bool isProgramMessageTo(const std::string& line, const std::string& target);

} // namespace faulttest
