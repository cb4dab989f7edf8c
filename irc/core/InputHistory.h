// The lines typed into one input line, recalled with Up and Down.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace irc {

class InputHistory {
public:
    // A line sent with Enter. Empty lines and a repeat of the newest line are not kept; the
    // oldest line goes when the history is full. Recalling starts over from the newest.
    void Add(std::string_view line);

    // Up: the line before the one shown (the newest at first). current is what the input line
    // holds; at the first Up it is kept, so Down past the newest gives it back. nullopt when
    // there is nothing older (the input line stays as it is).
    std::optional<std::string> Up(std::string_view current);
    // Down: the line after the one shown, or past the newest the text the user had typed.
    // nullopt when not recalling.
    std::optional<std::string> Down();

    std::size_t Size() const { return m_lines.size(); }

private:
    std::deque<std::string> m_lines; // oldest first
    // Index into m_lines of the line shown, m_lines.size() when none is recalled.
    std::size_t m_position = 0;
    std::string m_draft;
};

} // namespace irc
