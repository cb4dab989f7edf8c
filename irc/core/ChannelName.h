// Comparing channel names as IRC servers do.
#pragma once

#include "CaseMapping.h"

#include <string>
#include <string_view>

namespace irc {

// A channel to join and its key (empty: none).
struct ChannelKey {
    std::string channel;
    std::string key;
};

// A channel as typed after /join or kept by a window: blanks around it stripped, a key after
// it (separated by a space) taken apart.
ChannelKey ChannelOf(std::string_view typed);

// True when a and b name the same channel. Leading spaces are ignored (a channel window keeps
// the space that followed "/JOIN"), and a name ends at its first space after that (the rest of
// a JOIN argument, such as a key, is not part of the name). Compared in IRC case. An empty
// name matches nothing.
bool SameChannel(std::string_view a, std::string_view b);
// The same under the case rules the server announced (CASEMAPPING).
bool SameChannel(std::string_view a, std::string_view b, CaseMapping mapping);

// True when target names a channel rather than a user: it begins with "#", "&", "+" or "!".
bool IsChannelName(std::string_view target);

} // namespace irc
