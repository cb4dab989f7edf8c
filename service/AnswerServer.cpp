#include "AnswerServer.h"

#include "AnswerService.h"
#include "HttpRequest.h"
#include "SocketIo.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace answerd {

namespace {

std::string dateNow() {
    return httpDate(static_cast<long long>(std::time(nullptr)));
}

void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

int statusOf(HeadStatus status) {
    switch (status) {
    case HeadStatus::TooLarge:
        return 431;
    case HeadStatus::VersionNotSupported:
        return 505;
    case HeadStatus::NotImplemented:
        return 501;
    default:
        return 400;
    }
}

} // namespace

AnswerServer::AnswerServer(ServerOptions options) : m_options(std::move(options)) {}

AnswerServer::~AnswerServer() {
    stop();
}

std::tm AnswerServer::now() const {
    if (m_options.clock)
        return m_options.clock();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool AnswerServer::start(std::string& error) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(m_options.port);
    const int resolved = ::getaddrinfo(m_options.host.c_str(), service.c_str(), &hints, &found);
    if (resolved != 0) {
        error = "cannot resolve " + m_options.host + ": " + ::gai_strerror(resolved);
        return false;
    }
    std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> addresses(found, ::freeaddrinfo);
    error = "no address for " + m_options.host;
    for (addrinfo* address = found; address; address = address->ai_next) {
        int fd =
            ::socket(address->ai_family, address->ai_socktype | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            continue;
        }
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(fd, address->ai_addr, address->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
            error =
                "cannot listen on " + m_options.host + ":" + service + ": " + std::strerror(errno);
            closeFd(fd);
            continue;
        }
        m_listenFd = fd;
        break;
    }
    if (m_listenFd < 0)
        return false;

    sockaddr_storage bound{};
    socklen_t boundSize = sizeof bound;
    ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&bound), &boundSize);
    m_port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                         : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        closeFd(m_listenFd);
        return false;
    }
    m_wakeRead = pipeFds[0];
    m_wakeWrite = pipeFds[1];
    error.clear();
    m_acceptThread = std::thread([this] { acceptLoop(); });
    return true;
}

void AnswerServer::stop() {
    if (m_stopping.exchange(true))
        return;
    if (m_wakeWrite >= 0) {
        const char byte = 1;
        while (::write(m_wakeWrite, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    if (m_acceptThread.joinable())
        m_acceptThread.join();
    std::list<std::unique_ptr<Connection>> connections;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        connections.swap(m_connections);
    }
    for (auto& connection : connections) {
        if (connection->thread.joinable())
            connection->thread.join();
    }
    closeFd(m_listenFd);
    closeFd(m_wakeRead);
    closeFd(m_wakeWrite);
}

void AnswerServer::reapFinished() {
    std::list<std::unique_ptr<Connection>> done;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_connections.begin(); it != m_connections.end();) {
            if ((*it)->finished) {
                done.push_back(std::move(*it));
                it = m_connections.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (auto& connection : done)
        connection->thread.join();
}

void AnswerServer::acceptLoop() {
    pollfd fds[2] = {{m_listenFd, POLLIN, 0}, {m_wakeRead, POLLIN, 0}};
    while (true) {
        // Wake up now and then to join the threads of closed connections.
        const int ready = ::poll(fds, 2, 1000);
        if (fds[1].revents)
            return;
        reapFinished();
        if (ready <= 0)
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0)
            continue; // EAGAIN, ECONNABORTED, EMFILE: try again at the next wake-up
        bool full;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            full = m_connections.size() >= m_options.maxConnections;
        }
        if (full) {
            SocketIo io(fd, m_wakeRead);
            const std::string busy =
                serializeResponse(errorResponse(503), m_options.framing, false, dateNow());
            io.sendAll(busy, std::chrono::milliseconds(1000));
            ::close(fd);
            continue;
        }
        // Each response leaves in one send; no need to wait for more bytes to fill a segment.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        auto connection = std::make_unique<Connection>();
        Connection* raw = connection.get();
        raw->fd = fd;
        raw->thread = std::thread([this, raw] {
            serve(raw->fd);
            ::close(raw->fd);
            raw->finished = true;
        });
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connections.push_back(std::move(connection));
    }
}

void AnswerServer::serve(int fd) {
    SocketIo io(fd, m_wakeRead);
    const auto timeout = m_options.idleTimeout;
    std::string buffer;
    // Reading stops a little past the head limit: enough to tell a head that is too large.
    const std::size_t readLimit = m_options.maxHeadBytes + 1;

    auto fail = [&](int status) {
        const std::string bytes =
            serializeResponse(errorResponse(status), m_options.framing, false, dateNow());
        if (io.sendAll(bytes, timeout) == IoResult::Ok)
            io.lingeringClose();
    };

    while (true) {
        ParsedHead head = parseRequestHead(buffer, m_options.maxHeadBytes);
        if (head.status == HeadStatus::Incomplete) {
            const std::size_t room = readLimit > buffer.size() ? readLimit - buffer.size() : 1;
            const IoResult got = io.receive(buffer, room, timeout);
            if (got == IoResult::TimedOut && !buffer.empty())
                fail(408);
            if (got != IoResult::Ok)
                return;
            continue;
        }
        if (head.status != HeadStatus::Complete) {
            fail(statusOf(head.status));
            return;
        }

        const HttpRequest& request = head.request;
        if (request.contentLength > m_options.maxBodyBytes) {
            fail(413);
            return;
        }
        // The body of a GET means nothing here; it is read and dropped to find the next request.
        const std::size_t total = head.headBytes + request.contentLength;
        while (buffer.size() < total) {
            if (io.receive(buffer, total - buffer.size(), timeout) != IoResult::Ok)
                return;
        }
        buffer.erase(0, total);

        const bool keepAlive = request.keepAlive() && !m_stopping;
        // HTTP/1.0 clients do not know chunked coding.
        const BodyFraming framing =
            request.minorVersion >= 1 ? m_options.framing : BodyFraming::ContentLength;
        const std::string bytes =
            serializeResponse(respond(request, now()), framing, keepAlive, dateNow());
        if (io.sendAll(bytes, timeout) != IoResult::Ok)
            return;
        if (!keepAlive) {
            io.lingeringClose();
            return;
        }
    }
}

} // namespace answerd
