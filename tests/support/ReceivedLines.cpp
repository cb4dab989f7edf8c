/*
 * Keeps received lines in a vector and reads them through the cursor m_next, so a line skipped by
 * one wait is gone for the next, though all() still returns it.
 */
#include "ReceivedLines.h"

#include "TestSupport.h"

namespace testsupport {

std::optional<std::string> ReceivedLines::waitForLine(const LinePredicate& matches, int timeoutMs) {
    std::optional<std::string> found;
    waitUntil(
        [&] {
            // The cursor also passes lines that do not match, so each poll tests only what is new;
            // after a timeout they stay taken.
            for (; m_next < m_lines.size(); ++m_next) {
                if (matches(m_lines[m_next])) {
                    found = m_lines[m_next++];
                    return true;
                }
            }
            return false;
        },
        timeoutMs);
    return found;
}

std::optional<std::string> ReceivedLines::waitForText(const std::string& text, int timeoutMs) {
    return waitForLine(
        [&](const std::string& line) { return line.find(text) != std::string::npos; }, timeoutMs);
}

std::vector<std::string> ReceivedLines::takeRest() {
    std::vector<std::string> lines(m_lines.begin() + static_cast<std::ptrdiff_t>(m_next),
                                   m_lines.end());
    m_next = m_lines.size();
    return lines;
}

std::optional<std::string> MessageText(const std::string& line, const std::string& sender,
                                       const std::string& command, const std::string& target) {
    const std::string marker = " " + command + " " + target + " :";
    const std::size_t at = line.find(marker);
    // The sender must stand at the very start, up to its "!": ":bob!u@h PRIVMSG #c :hi" with
    // sender "bob" gives "hi", sender "bo" gives nullopt.
    if (line.rfind(":" + sender + "!", 0) != 0 || at == std::string::npos)
        return std::nullopt;
    std::string text = line.substr(at + marker.size());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

} // namespace testsupport
