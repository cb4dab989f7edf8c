// Whether a line the client would write goes out exactly as it is: one CR LF ended line.
#pragma once

#include <string_view>

#include "SendCheck.h"

inline bool IsWholeLine(std::string_view line) {
    const irc::CheckedLine checked = irc::CheckOutgoingLine(line);
    return checked.outcome == irc::CheckedLine::Whole && checked.line == line && line.size() >= 2 &&
           line.substr(line.size() - 2) == "\r\n";
}
