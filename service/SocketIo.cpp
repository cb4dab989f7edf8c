/*
 * Moves bytes over one socket, with poll bounding each wait. receive waits first and then reads;
 * sendAll writes first and waits only when the socket takes no more. Both hand on a wait that did
 * not end in Ok unchanged, so the caller can tell a timeout from a stop. Neither descriptor is
 * closed here.
 */
#include "SocketIo.h"

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace answerd {

IoResult SocketIo::wait(short events, std::chrono::milliseconds timeout) {
    pollfd fds[2] = {{m_fd, events, 0}, {m_stopFd, POLLIN, 0}};
    while (true) {
        const int ready = ::poll(fds, 2, static_cast<int>(timeout.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return IoResult::Failed;
        if (ready == 0)
            return IoResult::TimedOut;
        // Tested before the client socket, so a stop wins over data that is ready at the same
        // moment.
        if (fds[1].revents)
            return IoResult::Stopped;
        // An error or hang-up on the client socket also ends here; the recv or send that follows
        // reports it.
        return IoResult::Ok;
    }
}

IoResult SocketIo::receive(std::string& buffer, std::size_t maxBytes,
                           std::chrono::milliseconds timeout) {
    char chunk[4096];
    while (true) {
        const IoResult waited = wait(POLLIN, timeout);
        if (waited != IoResult::Ok)
            return waited;
        // maxBytes must be above zero: recv returns 0 for an empty request, which would read as
        // Closed.
        const std::size_t want = maxBytes < sizeof chunk ? maxBytes : sizeof chunk;
        const ssize_t got = ::recv(m_fd, chunk, want, 0);
        if (got > 0) {
            buffer.append(chunk, static_cast<std::size_t>(got));
            return IoResult::Ok;
        }
        if (got == 0)
            return IoResult::Closed;
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return IoResult::Failed;
    }
}

IoResult SocketIo::sendAll(std::string_view data, std::chrono::milliseconds timeout) {
    while (!data.empty()) {
        const ssize_t sent = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (sent > 0) {
            data.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return IoResult::Failed;
        const IoResult waited = wait(POLLOUT, timeout);
        if (waited != IoResult::Ok)
            return waited;
    }
    return IoResult::Ok;
}

void SocketIo::lingeringClose() {
    ::shutdown(m_fd, SHUT_WR);
    std::string drained;
    // Bounds the draining to 16 reads of 4096 bytes, 64 KiB in all.
    for (int round = 0; round < 16; ++round) {
        drained.clear();
        if (receive(drained, 4096, std::chrono::milliseconds(250)) != IoResult::Ok)
            return;
    }
}

} // namespace answerd
