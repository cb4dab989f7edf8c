// ornex-answerd's HTTP server: libmicrohttpd with epoll and its own pool of worker threads,
// bounded connections and an idle timeout per connection. Each request goes to Respond().
#pragma once

#include "HttpResponse.h"
#include "core/Limits.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

struct MHD_Daemon;

namespace answerd {

namespace limits = ornex::limits;

struct ServerOptions {
    std::string host = "127.0.0.1"; // a numeric address or a name that resolves to one
    std::uint16_t port = 0;         // 0: any free port
    BodyFraming framing = BodyFraming::ContentLength;
    unsigned threads = 0; // worker threads; 0: one per core, at most kAnswerdDefaultThreads
    std::chrono::seconds idleTimeout = limits::kAnswerdIdle; // a silent connection closes
    unsigned maxConnections = limits::kAnswerdConnections;   // more are closed at once
    std::function<std::tm()> clock; // local time for date answers; empty: now
};

class AnswerServer {
public:
    explicit AnswerServer(ServerOptions options);
    ~AnswerServer();
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;

    // Binds, listens and starts the worker threads. On failure returns false and says why
    // in error.
    bool Start(std::string& error);
    // Closes the listener and every connection and waits for the threads. Idempotent.
    void Stop();

    std::uint16_t Port() const { return m_port; }
    // Worker threads actually started.
    unsigned Threads() const { return m_threads; }

    // Used by the server's callbacks.
    std::tm Now() const;
    const ServerOptions& Options() const { return m_options; }

private:
    ServerOptions m_options;
    MHD_Daemon* m_daemon = nullptr;
    std::uint16_t m_port = 0;
    unsigned m_threads = 0;
};

} // namespace answerd
