// Where the question service is reached: the build setting, unless overridden.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qa {

struct QaEndpoint {
    std::string host; // a name or an address literal, without brackets
    std::uint16_t port = 80;

    bool operator==(const QaEndpoint& other) const {
        return host == other.host && port == other.port;
    }
};

// Environment variable that points the program at another service (offline use, tests).
inline constexpr const char QA_SERVICE_ENV[] = "ORNEX_QA_SERVICE";

// Parses "host", "host:port", "[v6addr]", "[v6addr]:port" or a bare IPv6 literal such as
// "::1" (more than one colon and no brackets: all host, port 80). Surrounding white space
// is ignored. The port is 1 to 65535 in decimal digits. Anything else (empty host, bad or
// missing port after ":", stray brackets, white space inside) gives nullopt.
std::optional<QaEndpoint> ParseServiceEndpoint(std::string_view text);

// The endpoint for the next question, in this order: the one set by SetServiceEndpoint;
// else ORNEX_QA_SERVICE when it parses; else QA_SERVICE_HOST on QA_SERVICE_PORT.
// A value of ORNEX_QA_SERVICE that does not parse is ignored as a whole (the build default
// is used), rather than guessing a host or a port from it. Thread-safe.
QaEndpoint ServiceEndpoint();

// Injects the endpoint for every later question (tests, embedding). Thread-safe.
void SetServiceEndpoint(QaEndpoint endpoint);

// Drops an injected endpoint, so the environment and the build default apply again.
void ClearServiceEndpoint();

// An endpoint is about to be injected (the program's own service is starting): until
// SetServiceEndpoint or ClearServiceEndpoint, for at most wait, AwaitServiceEndpoint()
// blocks its caller rather than answer with the default.
void ExpectServiceEndpoint(std::chrono::milliseconds wait);

// ServiceEndpoint(), once an expected endpoint has come (or its wait is over). For the
// question workers, which are about to connect; never call it on the UI thread.
QaEndpoint AwaitServiceEndpoint();

// Value of the request's host line: the host, in brackets when it is an IPv6 literal,
// followed by ":" and the port when the port is not 80.
std::string HostHeaderValue(const QaEndpoint& endpoint);

} // namespace qa
