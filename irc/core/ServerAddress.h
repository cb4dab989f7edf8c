// A server typed or picked with its port in the one field: "irc.example.org:6697",
// "127.0.0.1:7000", "[::1]:6667", as the dialog's list shows remembered networks and as
// users write servers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace irc {

struct ServerAddress {
    std::string host; // without the brackets of an IPv6 address
    int port = 0;
};

// The host and port of "host:port" (a port of 1 to 65535 in decimal digits, the host not
// empty, an IPv6 host in brackets); nullopt for anything else: a host alone, an IPv6
// address without brackets (its colons are not a port's), a port out of range.
std::optional<ServerAddress> SplitServerAddress(std::string_view text);

} // namespace irc
