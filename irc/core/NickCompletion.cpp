/*
 * Completes a partial nickname and steps through the candidates on repeated calls. A fresh call
 * splits the text around the word at the cursor and collects the matches; Build joins the parts
 * and stores its result in m_last, which the next call compares with its input to tell cycling
 * from a new search.
 */
#include "NickCompletion.h"

#include <algorithm>

namespace irc {

std::optional<Completed> NickCompletion::Complete(std::string_view text, std::size_t cursor,
                                                  const std::vector<std::string>& nicks,
                                                  CaseMapping mapping) {
    // text.substr(cursor) below would throw for a cursor past the end.
    if (cursor > text.size()) {
        cursor = text.size();
    }
    // Must precede the word lookup: a completion ends in a space, so the word before the cursor
    // would now be empty. Cycling keeps the first Tab's matches and ignores nicks.
    if (m_last && m_last->text == text && m_last->cursor == cursor && !m_matches.empty()) {
        m_index = (m_index + 1) % m_matches.size();
        return Build(m_index);
    }
    m_last.reset();
    m_matches.clear();

    const std::size_t space = text.substr(0, cursor).rfind(' ');
    const std::size_t start = space == std::string_view::npos ? 0 : space + 1;
    const std::string_view word = text.substr(start, cursor - start);
    if (word.empty()) {
        return std::nullopt;
    }
    for (const std::string& nick : nicks) {
        if (nick.size() >= word.size() && SameName(nick.substr(0, word.size()), word, mapping) &&
            std::find(m_matches.begin(), m_matches.end(), nick) == m_matches.end()) {
            m_matches.push_back(nick);
        }
    }
    if (m_matches.empty()) {
        return std::nullopt;
    }
    std::sort(
        m_matches.begin(), m_matches.end(),
        [mapping](const std::string& a, const std::string& b) { return NameLess(a, b, mapping); });
    m_before = std::string(text.substr(0, start));
    m_after = std::string(text.substr(cursor));
    m_index = 0;
    return Build(m_index);
}

Completed NickCompletion::Build(std::size_t index) {
    Completed completed;
    // "hi al" with cursor 5 can become "hi alice " with cursor 9.
    completed.text = m_before + m_matches[index] + (m_before.empty() ? ": " : " ");
    completed.cursor = completed.text.size();
    completed.text += m_after;
    m_last = completed;
    return completed;
}

} // namespace irc
