/*
 * Walks a bounded list of sent lines with one index, where an index equal to the list's size
 * stands for the unsent draft.
 */
#include "InputHistory.h"

#include "core/Limits.h"

namespace irc {

void InputHistory::Add(std::string_view line) {
    if (!line.empty() && (m_lines.empty() || m_lines.back() != line)) {
        m_lines.emplace_back(line);
        if (m_lines.size() > ornex::limits::kInputHistoryLines) {
            m_lines.pop_front();
        }
    }
    // Runs for lines that were not stored too, so every Add ends a recall.
    m_position = m_lines.size();
    m_draft.clear();
}

std::optional<std::string> InputHistory::Up(std::string_view current) {
    if (m_position > m_lines.size()) {
        m_position = m_lines.size();
    }
    if (m_position == 0) {
        return std::nullopt;
    }
    // Only the step off the draft saves it; a later Up passes in a recalled line.
    if (m_position == m_lines.size()) {
        m_draft = std::string(current);
    }
    --m_position;
    return m_lines[m_position];
}

std::optional<std::string> InputHistory::Down() {
    if (m_position >= m_lines.size()) {
        return std::nullopt;
    }
    ++m_position;
    return m_position == m_lines.size() ? m_draft : m_lines[m_position];
}

} // namespace irc
