// Build settings of the IRC client: fixed values, not user settings.
#pragma once

namespace irc {

// The two double-quoted parameters of the USER line. They are sent with their quotes, the
// same for every connection; servers take them as host and server of the user.
inline constexpr const char IRC_USER_HOST_WORD[] = "ornex";
inline constexpr const char IRC_USER_SERVER_NAME[] = "irc.ornex.example";

} // namespace irc
