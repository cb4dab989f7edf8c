// A TCP listener on 127.0.0.1 and a free port for the test peers that run on threads of their
// own: an accept loop hands each connection to a handler on a thread of that connection's own.
// stop() (and the destructor) ends the loops and joins every thread; handlers poll stopping()
// in short steps so that they end soon after.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A TCP socket bound to 127.0.0.1 and a free port (not listening yet), or -1.
int bindLoopback(std::uint16_t* port);

class LoopbackListener {
public:
    // Called on the connection's own thread with its socket, which the handler closes.
    using Handler = std::function<void(int fd)>;

    LoopbackListener(int backlog, Handler onConnection);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    bool isListening() const { return m_fd >= 0; }
    std::uint16_t port() const { return m_port; }
    bool stopping() const { return m_stop.load(); }
    // Connections accepted so far.
    std::size_t accepted() const;
    // Ends the accept loop, then waits for every connection's handler.
    void stop();

private:
    void acceptLoop();

    Handler m_onConnection;
    int m_fd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::vector<std::thread> m_connections;
    std::size_t m_accepted = 0;
};

} // namespace testsupport
