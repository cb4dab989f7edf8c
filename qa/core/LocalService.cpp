#include "qa/core/LocalService.h"

namespace qa {

std::vector<std::string> LocalServiceCandidates(const std::string& programDir,
                                                const std::string& installBinDir) {
    const std::string name = LOCAL_SERVICE_PROGRAM;
    std::vector<std::string> paths{programDir + "/" + name, programDir + "/../service/" + name};
    if (!installBinDir.empty())
        paths.push_back(installBinDir + "/" + name);
    return paths;
}

std::optional<QaEndpoint> ParseListeningLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.remove_suffix(1);
    constexpr std::string_view prefix = "ornex-answerd listening on ";
    if (line.substr(0, prefix.size()) != prefix)
        return std::nullopt;
    const std::string_view address = line.substr(prefix.size());
    // The service always names its port; a bare host would mean port 80.
    const std::size_t colon = address.rfind(':');
    const std::size_t bracket = address.rfind(']');
    if (colon == std::string_view::npos || (bracket != std::string_view::npos && colon < bracket))
        return std::nullopt;
    const auto endpoint = ParseServiceEndpoint(address);
    // An IPv6 host comes in brackets; "::1" alone would read as a host on port 80.
    if (!endpoint || (endpoint->host.find(':') != std::string::npos && address.front() != '['))
        return std::nullopt;
    return endpoint;
}

} // namespace qa
