// Tab completion of a nickname in an input line, from the members of the window's channel.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CaseMapping.h"

namespace irc {

struct Completed {
    std::string text;
    std::size_t cursor = 0; // byte offset, right after the completion
};

class NickCompletion {
public:
    // Tab pressed with cursor at a byte offset of text. The word before the cursor (back to a
    // space or the line start) is completed to the first nick that begins with it under the
    // server's case rules, ordered by name; at the line start ": " follows the nick (the way
    // to address someone), elsewhere a space. Tab again right after a completion, with
    // nothing typed in between, replaces it by the next nick that matches, round and round.
    // nullopt when no nick matches or there is no word to complete.
    std::optional<Completed> Complete(std::string_view text, std::size_t cursor,
                                      const std::vector<std::string>& nicks, CaseMapping mapping);

private:
    Completed Build(std::size_t index);

    // The last completion, for cycling.
    std::string m_before; // text before the word
    std::string m_after;  // text after the cursor
    std::vector<std::string> m_matches;
    std::size_t m_index = 0;
    std::optional<Completed> m_last;
};

} // namespace irc
