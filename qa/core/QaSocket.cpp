/*
 * Wraps one TCP descriptor for a question worker and bounds its waits with poll. Create comes
 * first, then Connect, then SendAll and Receive. Connect and Receive both wait in PollOne, which
 * folds the caller's timeout, signals and the borrowed stop token into one result. The descriptor
 * is non-blocking only while it connects, and m_fd owns it, with -1 for none.
 */
#include "qa/core/QaSocket.h"

#include "qa/core/StopToken.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace qa {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until deadline for poll; -1 when there is no deadline.
int RemainingMs(bool bounded, Clock::time_point deadline) {
    if (!bounded) {
        return -1;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A passed deadline gives 0, since a negative number would make poll wait without end.
    return left > 0 ? static_cast<int>(left) : 0;
}

// Lies outside what poll returns (-1, 0 or a count), so callers can tell a stop from a failure.
constexpr int kPollStopped = -2;

// poll that resumes after signals, keeping the original deadline. Also wakes when stop is
// raised or its deadline passes: then kPollStopped.
int PollOne(int fd, short events, int timeoutMs, short* revents, const StopToken* stop) {
    const bool bounded = timeoutMs >= 0;
    // Fixed once for all rounds: if a signal interrupts a 10000 ms wait after 4000 ms, the next
    // poll gets about 6000.
    const auto deadline = Clock::now() + std::chrono::milliseconds(bounded ? timeoutMs : 0);
    for (;;) {
        if (stop != nullptr && stop->Stopped()) {
            return kPollStopped;
        }
        int wait = RemainingMs(bounded, deadline);
        pollfd p[2] = {{fd, events, 0}, {-1, POLLIN, 0}};
        nfds_t count = 1;
        if (stop != nullptr) {
            wait = stop->BoundWait(wait);
            if (stop->WakeFd() >= 0) {
                p[1].fd = stop->WakeFd();
                count = 2;
            }
        }
        const int rc = ::poll(p, count, wait);
        if (rc < 0 && errno == EINTR) {
            continue;
        }
        // Checked before the result is used, because a wake through the second entry also makes rc
        // positive while the caller's own descriptor may have nothing to report.
        if (stop != nullptr && stop->Stopped()) {
            return kPollStopped;
        }
        if (rc == 0 && stop != nullptr && RemainingMs(bounded, deadline) != 0) {
            continue; // a step or the stop bound ended the wait, not the caller's timeout
        }
        *revents = p[0].revents;
        return rc;
    }
}

bool SetNonBlocking(int fd, bool on) {
    const int flags = ::fcntl(fd, F_GETFL, 0);
    if (flags < 0) {
        return false;
    }
    return ::fcntl(fd, F_SETFL, on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK)) == 0;
}

// Connects fd to one address within timeoutMs; fd is left blocking.
bool ConnectWithin(int fd, const addrinfo& ai, int timeoutMs, const StopToken* stop) {
    if (!SetNonBlocking(fd, true)) {
        return false;
    }
    int rc = ::connect(fd, ai.ai_addr, ai.ai_addrlen);
    // After EINTR the connection goes on being made in the background, so it is waited for like
    // EINPROGRESS rather than started again.
    if (rc != 0 && errno != EINPROGRESS && errno != EINTR) {
        return false;
    }
    if (rc != 0) {
        short revents = 0;
        if (PollOne(fd, POLLOUT, timeoutMs, &revents, stop) <= 0) {
            return false;
        }
        // Writable only means that the attempt is over; SO_ERROR tells whether it succeeded.
        int error = 0;
        socklen_t len = sizeof(error);
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            return false;
        }
    }
    // SendAll counts every error but EINTR as failure, so a full send buffer must block there
    // instead of giving EAGAIN.
    return SetNonBlocking(fd, false);
}

} // namespace

QaSocket::~QaSocket() {
    Close();
}

QaSocket::QaSocket(QaSocket&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_stop(std::exchange(other.m_stop, nullptr)) {}

QaSocket& QaSocket::operator=(QaSocket&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far would leak if it were overwritten unclosed.
        Close();
        m_fd = std::exchange(other.m_fd, -1);
        m_stop = std::exchange(other.m_stop, nullptr);
    }
    return *this;
}

bool QaSocket::Create() {
    Close();
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return m_fd >= 0;
}

bool QaSocket::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
    if (m_fd < 0) {
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0 || list == nullptr) {
        return false;
    }
    bool connected = false;
    // Each address gets the full timeoutMs, so three silent ones at 10000 ms can take 30 seconds.
    // Once the token is stopped, the remaining attempts fail as soon as they would have to wait.
    for (const addrinfo* ai = list; ai != nullptr && !connected; ai = ai->ai_next) {
        // A fresh socket per attempt: a failed connect leaves a socket unusable.
        const int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            continue;
        }
        if (ConnectWithin(fd, *ai, timeoutMs, m_stop)) {
            ::close(m_fd);
            m_fd = fd;
            connected = true;
        } else {
            ::close(fd);
        }
    }
    ::freeaddrinfo(list);
    return connected;
}

bool QaSocket::SendAll(std::string_view data) {
    if (m_fd < 0) {
        return false;
    }
    while (!data.empty()) {
        const ssize_t n = ::send(m_fd, data.data(), data.size(), MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        // send may take only part of the data: if 600 of 1000 bytes went out, the next round sends
        // the other 400.
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

long QaSocket::Receive(char* buffer, std::size_t maxBytes, int timeoutMs) {
    // A zero-size read is refused because recv would return 0 for it, which reads as kClosed.
    if (m_fd < 0 || maxBytes == 0) {
        return kError;
    }
    short revents = 0;
    const int ready = PollOne(m_fd, POLLIN, timeoutMs, &revents, m_stop);
    if (ready == kPollStopped) {
        return kStopped;
    }
    if (ready == 0) {
        return kTimedOut;
    }
    if (ready < 0) {
        return kError;
    }
    // POLLHUP or POLLERR: the read below reports what happened.
    for (;;) {
        const ssize_t n = ::recv(m_fd, buffer, maxBytes, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return n < 0 ? kError : static_cast<long>(n);
    }
}

void QaSocket::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        // Makes a second Close harmless; the number may by then belong to another open file.
        m_fd = -1;
    }
}

} // namespace qa
