#include "RecordingProxy.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr int kStepMs = 20;

sockaddr_in loopback(quint16 port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}

// Writes all of data (blocking socket); false when the peer has gone.
bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void noDelay(int fd) {
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
}

} // namespace

struct RecordingProxy::Relay {
    int client = -1;
    int server = -1;
    std::thread thread;
};

RecordingProxy::RecordingProxy(quint16 targetPort) : m_targetPort(targetPort) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::listen(fd, 16) != 0) {
        ::close(fd);
        return;
    }
    m_listenFd = fd;
    m_port = ntohs(address.sin_port);
    m_acceptThread = std::thread([this] { acceptLoop(); });
}

RecordingProxy::~RecordingProxy() {
    m_stop = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::vector<std::unique_ptr<Relay>> relays;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        relays.swap(m_relays);
    }
    for (auto& relay : relays) {
        if (relay->thread.joinable())
            relay->thread.join();
    }
    if (m_listenFd >= 0)
        ::close(m_listenFd);
}

std::string RecordingProxy::fromClient() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fromClient;
}

std::string RecordingProxy::fromServer() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fromServer;
}

void RecordingProxy::acceptLoop() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        if (::poll(&p, 1, kStepMs) <= 0)
            continue;
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in target = loopback(m_targetPort);
        if (server < 0 ||
            ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
            if (server >= 0)
                ::close(server);
            ::close(client);
            continue;
        }
        noDelay(client);
        noDelay(server);
        auto relay = std::make_unique<Relay>();
        relay->client = client;
        relay->server = server;
        Relay* raw = relay.get();
        ++m_open;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_relays.push_back(std::move(relay));
        raw->thread = std::thread([this, raw] { this->relay(raw); });
    }
}

void RecordingProxy::relay(Relay* relay) {
    char buffer[65536];
    bool open = true;
    while (open && !m_stop) {
        pollfd p[2] = {{relay->client, POLLIN, 0}, {relay->server, POLLIN, 0}};
        if (::poll(p, 2, kStepMs) <= 0)
            continue;
        for (int side = 0; side < 2 && open; ++side) {
            if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int from = side == 0 ? relay->client : relay->server;
            const int to = side == 0 ? relay->server : relay->client;
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) {
                open = false;
                break;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                (side == 0 ? m_fromClient : m_fromServer)
                    .append(buffer, static_cast<std::size_t>(n));
            }
            open = writeAll(to, buffer, static_cast<std::size_t>(n));
        }
    }
    // One side has gone: the other sees the end too, after everything sent to it. Its own
    // bytes still on their way are read (and recorded) first, so that the close is not a
    // reset that would throw away what it has not read yet.
    ::shutdown(relay->client, SHUT_WR);
    ::shutdown(relay->server, SHUT_WR);
    for (int side = 0; side < 2; ++side) {
        const int fd = side == 0 ? relay->client : relay->server;
        for (int waited = 0; waited < 1000 && !m_stop; waited += kStepMs) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kStepMs) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            std::lock_guard<std::mutex> lock(m_mutex);
            (side == 0 ? m_fromClient : m_fromServer).append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(relay->client);
    ::close(relay->server);
    --m_open;
}

} // namespace testsupport
