/*
 * Accepts loopback connections on one thread and runs the handler for each on a thread of its own.
 * The constructor starts the accept thread only when binding and listening succeeded; otherwise
 * m_fd stays -1. m_mutex guards the thread list and the count, while the atomic m_stop tells the
 * loops to end.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

// The accept loop polls in short steps so that stop() ends it soon.
constexpr int kStepMs = 20;

} // namespace

int bindLoopback(std::uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port stays zero, which asks the system for a free one; getsockname() then reads back
    // which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return fd;
}

LoopbackListener::LoopbackListener(int backlog, Handler onConnection)
    : m_onConnection(std::move(onConnection)) {
    std::uint16_t port = 0;
    const int fd = bindLoopback(&port);
    if (fd < 0)
        return;
    if (::listen(fd, backlog) != 0) {
        ::close(fd);
        return;
    }
    // Set before the accept thread starts, since that thread reads m_fd without a lock.
    m_fd = fd;
    m_port = port;
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

LoopbackListener::~LoopbackListener() {
    stop();
}

std::size_t LoopbackListener::accepted() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_accepted;
}

void LoopbackListener::stop() {
    m_stop = true;
    // The accept thread goes first: after this join no connection can be added to the list taken
    // below.
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::thread> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The list is taken under the lock but joined outside it, so a handler that calls
        // accepted() meanwhile cannot block the join.
        connections.swap(m_connections);
    }
    for (std::thread& connection : connections) {
        if (connection.joinable())
            connection.join();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

void LoopbackListener::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_fd, POLLIN, 0};
        // A timeout leads back to the m_stop check; a plain blocking accept would not notice it.
        if (::poll(&p, 1, kStepMs) <= 0)
            continue;
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_accepted;
        // The thread object stays in the list after its handler returns, until stop() joins it.
        m_connections.emplace_back([this, fd] { m_onConnection(fd); });
    }
}

} // namespace testsupport
