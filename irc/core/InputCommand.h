// What a line typed into an IRC window's input line asks for.
#pragma once

#include <string>
#include <string_view>

namespace irc {

struct InputCommand {
    enum Kind { Join, Dropped, Message } kind = Dropped;
    // Join: the channel argument, from the first space on (leading space kept, case kept).
    // Message: the whole line. Dropped: empty.
    std::string argument;
};

// A line beginning with "/" is a command: the rest is cut at its first space (0x20) into the
// command word and the argument; the word is trimmed (space, tab, CR, LF, VT, FF) and
// upper-cased (ASCII). Only "JOIN" acts; every other command, "/" alone included, is dropped.
// Any other line, the empty one included, is a message.
InputCommand ParseInputLine(std::string_view line);

} // namespace irc
