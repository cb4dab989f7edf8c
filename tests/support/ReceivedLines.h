// The lines a test peer has received, in order, with a cursor: each wait takes the lines up to
// the one it was waiting for, so the next wait starts after it. Waits process the Qt event
// loop, so the program under test keeps running meanwhile.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class ReceivedLines {
public:
    using LinePredicate = std::function<bool(const std::string& line)>;

    void add(std::string line) { m_lines.push_back(std::move(line)); }
    // Every line so far, taken or not.
    const std::vector<std::string>& all() const { return m_lines; }

    // Waits for the next line (after those already taken) that matches; that line and the
    // ones before it are taken.
    std::optional<std::string> waitForLine(const LinePredicate& matches, int timeoutMs);
    // Shorthand: the next line that contains text.
    std::optional<std::string> waitForText(const std::string& text, int timeoutMs);
    // The lines not taken yet, taking them.
    std::vector<std::string> takeRest();

private:
    std::vector<std::string> m_lines;
    std::size_t m_next = 0;
};

// The text of sender's command to target in a received line, what follows
// ":sender!... command target :", without the line end; nullopt for any other line.
std::optional<std::string> MessageText(const std::string& line, const std::string& sender,
                                       const std::string& command, const std::string& target);

} // namespace testsupport
