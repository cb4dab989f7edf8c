// The JOIN lines for the channels a network remembers, sent once the server has welcomed a new
// connection: channels without a key together, as few lines as fit (the lines of a rejoin),
// and each channel with a key on a line of its own ("JOIN #chan key").
#pragma once

#include <string>
#include <vector>

namespace irc {

// entries are "#chan" or "#chan key" as the user's settings hold them; an entry that could not
// be one channel (or one key) is left out, and so is a line over the IRC line limit.
std::vector<std::string> RememberedJoinLines(const std::vector<std::string>& entries);

} // namespace irc
