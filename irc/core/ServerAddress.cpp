/*
 * Splits at the last colon and checks the port before the host, so the result is either a complete
 * address or nullopt.
 */
#include "ServerAddress.h"

namespace irc {

std::optional<ServerAddress> SplitServerAddress(std::string_view text) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos || colon == 0)
        return std::nullopt;
    std::string_view host = text.substr(0, colon);
    const std::string_view digits = text.substr(colon + 1);
    // Five digits are enough for 65535 and keep the sum below well within int; "06667" passes as
    // 6667.
    if (digits.empty() || digits.size() > 5)
        return std::nullopt;
    int port = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    if (host.front() == '[') {
        // At least one character must stand between the brackets, so "[]:6667" is refused.
        if (host.size() < 3 || host.back() != ']')
            return std::nullopt;
        host = host.substr(1, host.size() - 2);
    } else if (host.find(':') != std::string_view::npos ||
               host.find(']') != std::string_view::npos) {
        return std::nullopt; // an IPv6 address alone, or a stray bracket
    }
    return ServerAddress{std::string(host), port};
}

} // namespace irc
