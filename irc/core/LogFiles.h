// Where a chat window's log goes and what a logged line looks like: one text file per
// network, channel or nick, and day ("<network>/<target>/<YYYY-MM-DD>.log" under the logs
// folder), one line per shown line, each with its time stamp.
#pragma once

#include "CaseMapping.h"

#include <string>
#include <string_view>

namespace irc {

// A local time to the second, as the log writes it.
struct LogStamp {
    int year = 1970;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// name as one file name: "%" as "%25", "/" as "%2F", a byte below 0x20 or 0x7F as "%XX",
// and a leading "." as "%2E", so that no name climbs out of its folder, hides, or becomes a
// path of several folders, and two different names never share one file. An empty name
// becomes "%".
std::string SafeFileName(std::string_view name);

// The log file of target (a channel or nick, UTF-8) on network, relative to the logs
// folder: "<network>/<target>/<YYYY-MM-DD>.log". The target is folded by the server's case
// rules and the network in ASCII case, so "#Chan" and "#chan" share one file.
std::string LogFilePath(std::string_view network, std::string_view target, CaseMapping mapping,
                        const LogStamp& stamp);

// The lines of a shown text (UTF-8; it may hold several lines or part of one) as the log
// keeps them: each with "[YYYY-MM-DD HH:MM:SS] " before it and "\n" after it, formatting
// codes and every other control byte (tabs too) removed. Empty lines are left out.
std::string LogLines(std::string_view text, const LogStamp& stamp);
// The same with the stamp already written (LogPrefix), for many lines in one second.
std::string LogLines(std::string_view text, std::string_view prefix);
// "[YYYY-MM-DD HH:MM:SS] ".
std::string LogPrefix(const LogStamp& stamp);

} // namespace irc
