/*
 * Picks the next nickname when the server refuses one during registration, and follows the one in
 * use afterwards. Each refusal moves one step along a fixed order: the settled name once, then the
 * alternates, then the numbered forms from NickCandidate. The tracker sends nothing itself:
 * m_current already holds the new name when a Retry event is returned, so the caller has to send
 * it.
 */
#include "NickRetry.h"

#include "core/Codec.h"

namespace irc {

std::optional<std::string> NickCandidate(std::string_view wanted, int attempt,
                                         std::size_t nickLen) {
    if (wanted.empty() || attempt < 0 || attempt > kNickRetries) {
        return std::nullopt;
    }
    if (attempt == 0) {
        return std::string(wanted);
    }
    // The stem that the suffix goes after: the whole name, or at the server's limit the name
    // cut so that stem and suffix together fill it.
    std::string_view stem = wanted;
    // At a limit of 9, "abcdefghi" is cut to 8 bytes and attempt 1 gives "abcdefgh_". The test for
    // 0 also keeps nickLen - 1 from wrapping round.
    if (nickLen > 0 && wanted.size() >= nickLen) {
        stem = wanted.substr(0, ornex::text::GbkPrefixLength(wanted, nickLen - 1));
    }
    std::string nick(stem);
    nick += attempt == 1 ? '_' : static_cast<char>('0' + attempt - 1);
    return nick;
}

std::string_view PrefixNick(std::string_view prefix) {
    // Without a "!" find gives npos, so the whole prefix is returned.
    return prefix.substr(0, prefix.find('!'));
}

// m_current copies m_wanted, not the moved-from argument, which relies on m_wanted being declared
// first in the class.
NickTracker::NickTracker(std::string wanted, std::size_t nickLen)
    : m_wanted(std::move(wanted)), m_current(m_wanted), m_nickLen(nickLen) {}

bool NickTracker::tried(const std::string& nick) const {
    return nick == m_current || nick == m_wanted || (m_settledTried && nick == m_settled);
}

NickEvent NickTracker::onMessage(const IrcMessage& message) {
    NickEvent event;
    const std::string_view command = message.command;
    if (command == "001") {
        if (!message.params.empty() && !message.params[0].empty()) {
            // The server's own spelling replaces the one sent, because later NICK lines are
            // matched against m_current.
            m_current = std::string(message.params[0]);
        }
        m_registered = true;
        event.kind = NickEvent::Registered;
        event.nick = m_current;
        return event;
    }
    if (command == "433" || command == "432" || command == "436") {
        // After registration the user's own /nick was refused: the window shows the reply.
        if (m_registered || m_gaveUp) {
            return event;
        }
        event.previous = m_current;
        if (!m_settledTried) {
            // Evaluated before m_settledTried is set, since with the flag set tried() would report
            // the settled name as used. The flag is set even when the name is empty or a repeat,
            // so this step runs once.
            const bool fresh = !m_settled.empty() && !tried(m_settled);
            m_settledTried = true;
            if (fresh) {
                m_current = m_settled;
                event.kind = NickEvent::Retry;
                event.nick = m_current;
                return event;
            }
        }
        while (m_alternatesTried < m_alternates.size()) {
            std::string alternate = m_alternates[m_alternatesTried++];
            if (alternate.empty() || tried(alternate))
                continue;
            m_current = std::move(alternate);
            event.kind = NickEvent::Retry;
            event.nick = m_current;
            return event;
        }
        // m_attempt is the last number used up. With "nick" wanted and "nick_" settled and
        // refused, attempt 1 gives "nick_" again, so the loop moves m_attempt to 1 and offers
        // "nick1"; the increment further down then makes it 2.
        std::optional<std::string> next = NickCandidate(m_wanted, m_attempt + 1, m_nickLen);
        // The settled nickname was refused already: the numbered one after it is next.
        while (next && m_settledTried && *next == m_settled)
            next = NickCandidate(m_wanted, ++m_attempt + 1, m_nickLen);
        if (!next) {
            m_gaveUp = true;
            event.kind = NickEvent::GaveUp;
            event.nick = m_current;
            return event;
        }
        ++m_attempt;
        m_current = *next;
        event.kind = NickEvent::Retry;
        event.nick = m_current;
        return event;
    }
    if (command == "NICK" && !message.params.empty() && !message.params[0].empty() &&
        PrefixNick(message.prefix) == m_current) {
        event.kind = NickEvent::Changed;
        event.previous = m_current;
        m_current = std::string(message.params[0]);
        event.nick = m_current;
    }
    return event;
}

} // namespace irc
