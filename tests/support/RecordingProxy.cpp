/*
 * Accepts clients through the listener, opens a second socket to the target port for each and
 * copies bytes both ways, appending them to one string per direction. serve() sets up the pair,
 * and relay() then owns both descriptors until it closes them. The strings are shared by all
 * relays and by the test's thread, so m_mutex guards them, while the counters are atomic.
 */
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
        // send() may take only a part, hence the loop. MSG_NOSIGNAL turns a vanished peer into an
        // error return instead of a SIGPIPE that would end the test process.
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

RecordingProxy::RecordingProxy(quint16 targetPort)
    : m_targetPort(targetPort), m_listener(16, [this](int client) { serve(client); }) {}

RecordingProxy::~RecordingProxy() {
    m_listener.stop();
}

std::string RecordingProxy::fromClient() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fromClient;
}

std::string RecordingProxy::fromServer() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_fromServer;
}

void RecordingProxy::serve(int client) {
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in target = loopback(m_targetPort);
    if (server < 0 ||
        ::connect(server, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0) {
        if (server >= 0)
            ::close(server);
        ::close(client);
        // With no target to reach, the client sees its connection accepted and then closed;
        // nothing is recorded and m_open does not change.
        return;
    }
    noDelay(client);
    noDelay(server);
    ++m_open;
    relay(client, server);
    --m_open;
}

void RecordingProxy::relay(int client, int server) {
    char buffer[65536];
    bool open = true;
    // A cut shows as a change from this starting value. One increment so ends every relay now
    // running, and a relay begun later compares with the new count, so no flag has to be reset.
    const int cuts = m_cuts.load();
    while (open && !stopping() && m_cuts.load() == cuts) {
        pollfd p[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        if (::poll(p, 2, kStepMs) <= 0)
            continue;
        for (int side = 0; side < 2 && open; ++side) {
            if (!(p[side].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const int from = side == 0 ? client : server;
            const int to = side == 0 ? server : client;
            const ssize_t n = ::recv(from, buffer, sizeof buffer, 0);
            if (n <= 0) {
                open = false;
                break;
            }
            {
                // Recording comes before forwarding, so a test that sees the effect of some bytes
                // at the far end already finds them in the record.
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
    ::shutdown(client, SHUT_WR);
    ::shutdown(server, SHUT_WR);
    for (int side = 0; side < 2; ++side) {
        const int fd = side == 0 ? client : server;
        // At most 1000 / 20 = 50 rounds for each side. Rounds that read data count too, so a peer
        // that keeps sending cannot hold the thread here.
        for (int waited = 0; waited < 1000 && !stopping(); waited += kStepMs) {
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
    ::close(client);
    ::close(server);
}

} // namespace testsupport
