/*
 * Decides which host and port the next question goes to and parses and prints such addresses. An
 * injected endpoint, the environment and the built-in default are tried in that order under one
 * mutex. ExpectServiceEndpoint announces an injection, which makes AwaitServiceEndpoint block
 * until Set or Clear settles it or the time runs out; ServiceEndpoint answers at once.
 */
#include "qa/core/ServiceEndpoint.h"

#include "core/Text.h"
#include "qa/core/QaSettings.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>

namespace qa {

namespace {

std::mutex g_endpointMutex;
// This and g_expectedUntil are read and written only with g_endpointMutex held.
std::optional<QaEndpoint> g_injectedEndpoint;
std::condition_variable g_endpointDecided;
// Set while an injection is awaited; empty means there is nothing to wait for.
std::optional<std::chrono::steady_clock::time_point> g_expectedUntil;

bool IsSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

using ornex::text::Trim;

std::optional<std::uint16_t> ParsePort(std::string_view text) {
    // Five digits keep the value at 99999 or less, so the sum cannot overflow; the range check
    // below then refuses 0 and 65536 upwards.
    if (text.empty() || text.size() > 5) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>(value);
}

// The host is copied into the request's host line, where a line break would end the header early.
bool HostIsClean(std::string_view host) {
    if (host.empty()) {
        return false;
    }
    for (char c : host) {
        if (IsSpace(c) || c == '[' || c == ']' || c == '/' || c == '\0') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QaEndpoint> ParseServiceEndpoint(std::string_view text) {
    text = Trim(text);
    std::string_view host;
    std::string_view portText;
    bool hasPort = false;
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string_view::npos) {
            return std::nullopt;
        }
        // For "[::1]:8080" close is 4, so the host is the 3 characters "::1" and the rest is
        // ":8080".
        host = text.substr(1, close - 1);
        const auto rest = text.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') {
                return std::nullopt;
            }
            portText = rest.substr(1);
            hasPort = true;
        }
    } else {
        // Exactly one colon separates a port: "localhost:8080" is split, while "::1" has two and
        // is all host.
        const auto colon = text.find(':');
        if (colon != std::string_view::npos &&
            text.find(':', colon + 1) == std::string_view::npos) {
            host = text.substr(0, colon);
            portText = text.substr(colon + 1);
            // Set even when nothing follows the colon, so "host:" is refused by ParsePort instead
            // of getting the default port.
            hasPort = true;
        } else {
            host = text; // no colon, or an unbracketed IPv6 literal
        }
    }
    if (!HostIsClean(host)) {
        return std::nullopt;
    }
    QaEndpoint endpoint{std::string(host), QA_SERVICE_PORT};
    if (hasPort) {
        const auto port = ParsePort(portText);
        if (!port) {
            return std::nullopt;
        }
        endpoint.port = *port;
    }
    return endpoint;
}

namespace {

// The caller must hold g_endpointMutex.
QaEndpoint CurrentEndpoint() {
    if (g_injectedEndpoint) {
        return *g_injectedEndpoint;
    }
    // Read under the same lock so two workers never race each other on the environment.
    if (const char* value = std::getenv(QA_SERVICE_ENV)) {
        if (auto parsed = ParseServiceEndpoint(value)) {
            return *parsed;
        }
    }
    return QaEndpoint{QA_SERVICE_HOST, QA_SERVICE_PORT};
}

} // namespace

QaEndpoint ServiceEndpoint() {
    std::lock_guard<std::mutex> lock(g_endpointMutex);
    return CurrentEndpoint();
}

QaEndpoint AwaitServiceEndpoint() {
    std::unique_lock<std::mutex> lock(g_endpointMutex);
    if (g_expectedUntil) {
        // A copy, because the wait releases the mutex and SetServiceEndpoint may empty the
        // optional meanwhile.
        const auto until = *g_expectedUntil;
        if (!g_endpointDecided.wait_until(lock, until, [] { return !g_expectedUntil; }))
            g_expectedUntil.reset(); // it never came: the environment and default apply
    }
    return CurrentEndpoint();
}

void SetServiceEndpoint(QaEndpoint endpoint) {
    {
        std::lock_guard<std::mutex> lock(g_endpointMutex);
        g_injectedEndpoint = std::move(endpoint);
        g_expectedUntil.reset();
    }
    // Notified after the lock is released, so a woken worker can take the mutex at once.
    g_endpointDecided.notify_all();
}

void ClearServiceEndpoint() {
    {
        std::lock_guard<std::mutex> lock(g_endpointMutex);
        g_injectedEndpoint.reset();
        // Clearing settles the wait too: waiting workers go on with the environment or the
        // default.
        g_expectedUntil.reset();
    }
    g_endpointDecided.notify_all();
}

void ExpectServiceEndpoint(std::chrono::milliseconds wait) {
    std::lock_guard<std::mutex> lock(g_endpointMutex);
    g_expectedUntil = std::chrono::steady_clock::now() + wait;
}

std::string HostHeaderValue(const QaEndpoint& endpoint) {
    std::string value;
    // Only an IPv6 literal holds a colon: "::1" with port 8080 gives "[::1]:8080", and with port
    // 80 just "[::1]".
    if (endpoint.host.find(':') != std::string::npos) {
        value = "[" + endpoint.host + "]";
    } else {
        value = endpoint.host;
    }
    if (endpoint.port != 80) {
        value += ':';
        value += std::to_string(endpoint.port);
    }
    return value;
}

} // namespace qa
