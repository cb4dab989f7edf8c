// ornex-answerd's HTTP/1.1 server: a listening socket, one thread per connection, persistent
// connections with an idle timeout, and bounds on connections and request size.
#pragma once

#include "HttpResponse.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace answerd {

struct ServerOptions {
    std::string host = "127.0.0.1"; // a numeric address or a name that resolves to one
    std::uint16_t port = 0;         // 0: any free port
    BodyFraming framing = BodyFraming::ContentLength;
    std::chrono::milliseconds idleTimeout{15000}; // a kept-alive connection closes after this
    std::size_t maxConnections = 64;              // more are answered 503 and closed
    std::size_t maxHeadBytes = 8192;              // a longer request head gets 431
    std::size_t maxBodyBytes = 64 * 1024;         // a longer request body gets 413
    std::function<std::tm()> clock;               // local time for date answers; empty: now
};

class AnswerServer {
public:
    explicit AnswerServer(ServerOptions options);
    ~AnswerServer();
    AnswerServer(const AnswerServer&) = delete;
    AnswerServer& operator=(const AnswerServer&) = delete;

    // Binds, listens and starts accepting on a thread of its own. On failure returns false
    // and says why in error.
    bool start(std::string& error);
    // Closes the listener and every connection and waits for their threads. Idempotent.
    void stop();

    std::uint16_t port() const { return m_port; }

private:
    struct Connection {
        int fd = -1;
        std::thread thread;
        std::atomic<bool> finished{false};
    };

    void acceptLoop();
    void serve(int fd);
    void reapFinished();
    std::tm now() const;

    ServerOptions m_options;
    int m_listenFd = -1;
    int m_wakeRead = -1; // readable once stop() has begun: every wait watches it
    int m_wakeWrite = -1;
    std::uint16_t m_port = 0;
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::list<std::unique_ptr<Connection>> m_connections;
    std::atomic<bool> m_stopping{false};
};

} // namespace answerd
