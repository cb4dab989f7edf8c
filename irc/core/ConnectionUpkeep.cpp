/*
 * Takes the lines to send, the received messages and the timer ticks of one connection, and
 * answers each with an UpkeepOutput for the caller to carry out. Lines to write pass through
 * m_queue, and flush moves those that are due into the output. Until the nickname tracker reports
 * the welcome, ordinary lines wait in m_beforeWelcome instead and enter the queue in their
 * original order when it comes. The case rules learned in m_support decide which askers count as
 * the same nick.
 */
#include "ConnectionUpkeep.h"

#include "CaseMapping.h"
#include "ConnectionTexts.h"
#include "Ctcp.h"
#include "IrcMessage.h"
#include "OutgoingLines.h"
#include "core/Limits.h"
#include "core/Text.h"

#include <algorithm>

namespace irc {
namespace {

// What a server takes before its welcome: the commands that set up the connection, the
// keep-alive and the user's QUIT.
bool GoesBeforeWelcome(std::string_view command) {
    for (const char* early :
         {"PASS", "NICK", "USER", "CAP", "AUTHENTICATE", "WEBIRC", "PING", "PONG", "QUIT"}) {
        if (ornex::text::EqualsAsciiNoCase(command, early))
            return true;
    }
    return false;
}

// Of those, the ones that register the connection (see SendKind::Register).
bool Registers(std::string_view command) {
    // PING, PONG, QUIT and WEBIRC are left out: they may go before the welcome but keep the kind
    // they were sent with.
    for (const char* early : {"PASS", "NICK", "USER", "CAP", "AUTHENTICATE"}) {
        if (ornex::text::EqualsAsciiNoCase(command, early))
            return true;
    }
    return false;
}

} // namespace

ConnectionUpkeep::ConnectionUpkeep(std::string wantedNick, std::size_t nickLen, ReconnectPlan& plan,
                                   TimePoint now, std::function<std::string()> localTime)
    : m_nick(std::move(wantedNick), nickLen), m_plan(plan), m_keepAlive(now), m_queue(now),
      m_localTime(std::move(localTime)) {}

void ConnectionUpkeep::flush(UpkeepOutput& out, TimePoint now) {
    for (std::string& line : m_queue.due(now)) {
        out.write.push_back(std::move(line));
    }
    if (const std::size_t dropped = m_queue.takeDropped()) {
        out.notices.push_back(DroppedBotLinesText(dropped));
    }
}

UpkeepOutput ConnectionUpkeep::send(std::string_view line, SendKind kind, TimePoint now,
                                    std::string_view asker) {
    UpkeepOutput out;
    // The user's own QUIT (/quit, or typed raw): the server's close that follows is theirs.
    const std::string_view command = SplitIrcMessage(line).command;
    // Noted before the line can be held or queued, so the plan knows of the QUIT by the time the
    // server closes.
    if (ornex::text::EqualsAsciiNoCase(command, "QUIT"))
        m_plan.onUserQuit();
    std::string folded = FoldCase(asker, m_support.Mapping());
    // Only the command word decides, in any letter case: a "join #a" typed too early is held, a
    // "nick b" goes on to the queue.
    if (!m_nick.registered() && !GoesBeforeWelcome(command)) {
        // When the store is full the new line is the one lost; those held earlier keep their
        // places, and the notice tells the user which line was dropped.
        if (m_beforeWelcome.size() < ornex::limits::kLinesHeldBeforeWelcome)
            m_beforeWelcome.push_back(Held{std::string(line), kind, std::move(folded)});
        else
            out.notices.push_back(DroppedBeforeWelcomeText(m_beforeWelcome.size(), line));
        return out;
    }
    // Only a plain Command is raised to Register, and only before the welcome. The same NICK typed
    // later stays a Command.
    if (!m_nick.registered() && kind == SendKind::Command && Registers(command))
        kind = SendKind::Register;
    m_queue.push(line, kind, folded);
    flush(out, now);
    return out;
}

UpkeepOutput ConnectionUpkeep::onMessage(const IrcMessage& message, TimePoint now) {
    UpkeepOutput out;
    // Any message counts as a sign of life, not just the answer to a PING.
    m_keepAlive.received(now);
    const NickEvent event = m_nick.onMessage(message);
    switch (event.kind) {
    case NickEvent::Retry:
        out.notices.push_back(NickRetryText(event.previous, event.nick));
        // The notice is given even when no NICK line can be built from the next nickname; then
        // nothing is queued for it.
        if (const std::optional<std::string> nickLine = BuildNickLine(event.nick)) {
            m_queue.push(*nickLine, SendKind::Register);
        }
        break;
    case NickEvent::GaveUp:
        out.notices.push_back(NickGaveUpText(event.nick));
        break;
    case NickEvent::Registered:
        m_keepAlive.registered();
        m_plan.onRegistered();
        // Held lines go in oldest first, each with the kind and asker it was given when held. The
        // list is emptied afterwards so that they are neither sent nor counted twice.
        for (const Held& held : m_beforeWelcome)
            m_queue.push(held.line, held.kind, held.asker);
        m_beforeWelcome.clear();
        break;
    default:
        break;
    }
    // Follows m_nick.onMessage, so the plan gets the nickname as it stands after this message.
    m_plan.onMessage(message, m_nick.current());
    m_support.Apply(message);
    // Zero means the server has not stated a length; passing it on would overwrite the one known
    // from an earlier connection.
    if (m_support.NickLength() > 0) {
        m_nick.setNickLen(m_support.NickLength());
    }
    if (const std::optional<CtcpMessage> ctcp = ParseCtcp(message)) {
        // Calling an empty std::function throws, so without a clock the time is left empty.
        const std::string time = m_localTime ? m_localTime() : std::string();
        const std::string_view nick = PrefixNick(message.prefix);
        if (const std::optional<std::string> reply = CtcpReplyLine(nick, *ctcp, time)) {
            // Replies wait in the turn of the nick that asked, so a CTCP flood delays only it.
            m_queue.push(*reply, SendKind::CtcpReply, FoldCase(nick, m_support.Mapping()));
        }
    }
    flush(out, now);
    return out;
}

// A lost or never welcomed connection returns before flush, so no paced lines are handed out for a
// connection about to be closed. A PING is queued first and then flushed like other lines.
UpkeepOutput ConnectionUpkeep::onTimer(TimePoint now) {
    UpkeepOutput out;
    switch (m_keepAlive.check(now)) {
    case KeepAlive::Step::SendPing:
        m_queue.push(kKeepAlivePingLine, SendKind::Ping);
        break;
    case KeepAlive::Step::Lost:
        out.notices.push_back(KeepAliveLostText());
        out.drop = true;
        return out;
    case KeepAlive::Step::NotWelcomed:
        out.notices.push_back(NotWelcomedText());
        out.drop = true;
        return out;
    case KeepAlive::Step::Wait:
        break;
    }
    flush(out, now);
    return out;
}

ConnectionUpkeep::TimePoint ConnectionUpkeep::nextWakeup() const {
    const TimePoint keepAlive = m_keepAlive.nextCheck();
    const std::optional<TimePoint> queue = m_queue.nextWakeup();
    // The keep-alive always has a next check, while the queue may have none; the earlier of the
    // two wins, so neither is served late.
    return queue ? std::min(*queue, keepAlive) : keepAlive;
}

UpkeepOutput ConnectionUpkeep::quit(TimePoint now) {
    UpkeepOutput out;
    // Told first, so that the close that follows is not taken for a loss to be retried.
    m_plan.onUserQuit();
    // Lines still held would come after the QUIT, which the server answers by closing.
    m_queue.reset(now);
    m_beforeWelcome.clear();
    // Has to follow the reset, which would otherwise clear the QUIT along with the rest.
    m_queue.push(kQuitLine, SendKind::Quit);
    flush(out, now);
    return out;
}

std::size_t ConnectionUpkeep::answersWaiting() const {
    std::size_t held = m_queue.answersWaiting();
    // Lines held before the welcome are not in the queue yet, so they are added here. With two
    // answers queued and one Bot line and one Command held, the result is 3.
    for (const Held& line : m_beforeWelcome)
        held += line.kind == SendKind::Bot || line.kind == SendKind::CtcpReply ? 1 : 0;
    return held;
}

std::size_t ConnectionUpkeep::answersWaitingFor(std::string_view asker) const {
    // Held lines store the folded nick, so the asker is folded too before comparing; "Bob" and
    // "bob" count as one.
    const std::string folded = FoldCase(asker, m_support.Mapping());
    std::size_t held = m_queue.answersWaitingFor(folded);
    for (const Held& line : m_beforeWelcome)
        held +=
            line.asker == folded && (line.kind == SendKind::Bot || line.kind == SendKind::CtcpReply)
                ? 1
                : 0;
    return held;
}

std::optional<std::string> ConnectionUpkeep::queueText() const {
    if (!m_queue.shown()) {
        return std::nullopt;
    }
    return SendQueueText(m_queue.waiting());
}

} // namespace irc
