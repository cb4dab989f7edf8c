// Build settings of the connection dialog: its defaults and preset servers. Fixed values of
// the program, not user settings.
#pragma once

#include <array>

namespace irc {

// The preset servers, in the order the list shows them. The first is the default server:
// a server on this machine, which is what a first try most likely has.
inline constexpr std::array<const char*, 7> kPresetServers = {
    "127.0.0.1",     "localhost",        "irc.libera.chat",  "irc.oftc.net",
    "irc.rizon.net", "irc.quakenet.org", "irc.undernet.org",
};

inline constexpr const char kDefaultNick[] = "ornex";
inline constexpr const char kDefaultFullName[] = "ORNEX User";
inline constexpr const char kDefaultEmail[] = "ornex@localhost";
inline constexpr int kDefaultPort = 6667;

} // namespace irc
