/*
 * Runs a loopback server whose accept thread starts one more thread per connection. Each
 * connection thread reads a request, sends the scripted reply if there is a handler, closes the
 * socket and then stores its record under m_mutex. WaitServed sleeps on the condition variable
 * until enough records are there. Shutdown depends on order: the accept thread ends before the
 * connection threads are joined, and the listening socket is closed last.
 */
#include "ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace qa_test {

namespace {

// Bounds that keep a broken test from hanging the suite; no test depends on them.
constexpr int kRequestWaitMs = 10000;
constexpr int kKeepOpenMs = 20000;
constexpr auto kServedWait = std::chrono::seconds(60);

// Port 0 lets the kernel pick a free port, which getsockname then reads back, so parallel test
// runs do not collide. The caller owns the returned descriptor.
int BindLoopback(std::uint16_t* port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        throw std::runtime_error("socket");
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof(addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("bind");
    }
    *port = ntohs(addr.sin_port);
    return fd;
}

// Reads into data; false on close, error or timeout.
bool ReadSome(int fd, std::string& data, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
    if (n <= 0) {
        return false;
    }
    data.append(buffer, static_cast<std::size_t>(n));
    return true;
}

} // namespace

ScriptedHttpServer::ScriptedHttpServer(Handler handler) : m_handler(std::move(handler)) {
    Start();
}

ScriptedHttpServer::ScriptedHttpServer() {
    Start();
}

// The thread starts last because AcceptLoop uses m_listenFd at once. If listen fails, the
// constructor throws and the destructor never runs, so the descriptor is closed here.
void ScriptedHttpServer::Start() {
    m_listenFd = BindLoopback(&m_port);
    if (::listen(m_listenFd, 64) != 0) {
        ::close(m_listenFd);
        throw std::runtime_error("listen");
    }
    m_acceptThread = std::thread([this] { AcceptLoop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
    m_stop = true;
    // Once this thread has ended, m_connectionThreads can no longer grow, so the loop below needs
    // no lock.
    m_acceptThread.join();
    for (auto& t : m_connectionThreads) {
        t.join();
    }
    ::close(m_listenFd);
}

void ScriptedHttpServer::AcceptLoop() {
    while (!m_stop) {
        pollfd p{m_listenFd, POLLIN, 0};
        // The 50 ms limit is how long the loop may take to notice m_stop.
        if (::poll(&p, 1, 50) <= 0) {
            continue;
        }
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_connectionThreads.emplace_back([this, fd] { ServeConnection(fd); });
    }
}

void ScriptedHttpServer::ServeConnection(int fd) {
    Served served;
    if (!m_handler) {
        while (ReadSome(fd, served.request, kRequestWaitMs)) {
        }
    } else {
        // The empty line may arrive split over two reads, so the whole text is searched again each
        // time. If the client closes or stalls, the handler still gets the partial request.
        while (served.request.find("\r\n\r\n") == std::string::npos &&
               ReadSome(fd, served.request, kRequestWaitMs)) {
        }
        const Reply reply = m_handler(served.request);
        for (std::size_t i = 0; i < reply.pieces.size(); ++i) {
            if (i > 0) {
                // The pause makes it likely that the client receives the pieces in separate reads.
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
            const std::string& piece = reply.pieces[i];
            ::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL);
        }
        if (reply.keepOpen) {
            // Anything more the client sends would be recorded; its close ends the wait.
            std::string more;
            // Fixed once, so a client that keeps sending cannot extend the wait; each poll gets
            // only the time left.
            const auto deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(kKeepOpenMs);
            for (;;) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                      deadline - std::chrono::steady_clock::now())
                                      .count();
                if (left <= 0) {
                    break;
                }
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, static_cast<int>(left)) <= 0) {
                    break;
                }
                char buffer[512];
                const ssize_t n = ::recv(fd, buffer, sizeof(buffer), 0);
                if (n <= 0) {
                    served.clientClosedFirst = true;
                    break;
                }
                served.request.append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    ::close(fd);
    // Stored after the close, so a test that sees the record knows the server is done with the
    // connection. Records are thus in order of finishing, not of connecting.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_served.push_back(std::move(served));
    m_servedChanged.notify_all();
}

std::vector<Served> ScriptedHttpServer::WaitServed(std::size_t count) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // On timeout this falls through with fewer than count records, so callers must check the size
    // before indexing.
    m_servedChanged.wait_for(lock, kServedWait, [&] { return m_served.size() >= count; });
    return m_served;
}

RefusingPort::RefusingPort() {
    m_fd = BindLoopback(&m_port);
}

RefusingPort::~RefusingPort() {
    ::close(m_fd);
}

// The connection is announced as staying open, so the client must find the end of the body by its
// byte count.
std::string ContentLengthResponse(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: keep-alive\r\n\r\n" + body;
}

} // namespace qa_test
