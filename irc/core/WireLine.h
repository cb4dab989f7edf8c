// The one check every outgoing line passes before it is written: exactly one IRC line.
#pragma once

#include <string_view>

namespace irc {

enum class WireLineFault {
    None,            // one line, ready to write
    NoLineEnd,       // does not end in CR LF (or LF)
    LineBreakInside, // CR or LF before the line end: the server would read two commands
    Nul,             // NUL anywhere: servers cut or refuse the line there
    TooLong,         // more than the protocol's 512 bytes, line end included
};

// Checks the bytes of one line as written to the server: a body without CR, LF and NUL,
// ended by CR LF (or a lone LF, as a PONG echoes the PING's line end), at most
// ornex::limits::kIrcLineBytes in all. A line that fails is never written.
WireLineFault CheckWireLine(std::string_view bytes);

} // namespace irc
