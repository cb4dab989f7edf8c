// The last check of every line the client writes to the server.
//
// Every outgoing line passes here on its way to the socket. A CR, LF or NUL inside a line
// would end it early at the server, which would then read what follows as a command of its
// own; so the line is cut before the first such byte, and one left with nothing is dropped.
#pragma once

#include <string>
#include <string_view>

namespace irc {

struct CheckedLine {
    enum Outcome {
        Whole,   // the line goes as it is
        Cut,     // the line goes, cut before a CR, LF or NUL inside it
        Dropped, // nothing goes: nothing before the bad byte, or over 512 bytes
    } outcome = Whole;
    std::string line; // what to write, CR LF ended; empty when Dropped
};

// line: one line as a builder made it, with or without its CR LF. An empty line ("\r\n")
// goes as it is.
CheckedLine CheckOutgoingLine(std::string_view line);

} // namespace irc
