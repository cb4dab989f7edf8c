/*
 * Plays a prepared script of bytes to each HTTP client and records what happened on the
 * connection. The listener hands each accepted descriptor to serve(), which reads the request
 * head, asks the handler for a script, plays its steps, ends the connection as the script says and
 * files the record. Pauses, polls and sends run in short steps that check stopping(), so the
 * destructor need not wait for a slow script. m_mutex guards the request and record lists, and
 * m_finishedChanged wakes waitFinished() when a record is added.
 */
#include "ScriptedHttpServer.h"

#include "qa/core/ServiceEndpoint.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Polls in short steps so that the server's end stops every thread soon.
constexpr int kStepMs = 20;
// A request head never takes longer than this to arrive; no test depends on it.
constexpr int kRequestWaitMs = 10000;

std::int64_t msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

// Returns the script itself so that steps chain: send("a").pause(50).send("b") makes three steps,
// played in that order.
HttpScript& HttpScript::send(std::string bytes, std::size_t repeat) {
    steps.push_back(HttpStep{std::move(bytes), repeat, 0, 0});
    return *this;
}

HttpScript& HttpScript::trickle(std::string bytes, int byteDelayMs) {
    // A delay of 0 or less makes this an ordinary step, which serve() sends in one go.
    steps.push_back(HttpStep{std::move(bytes), 1, 0, byteDelayMs});
    return *this;
}

HttpScript& HttpScript::pause(int ms) {
    steps.push_back(HttpStep{std::string(), 1, ms, 0});
    return *this;
}

ScriptedHttpServer::ScriptedHttpServer(Handler handler)
    : m_handler(std::move(handler)), m_listener(256, [this](int fd) { serve(fd); }) {}

ScriptedHttpServer::~ScriptedHttpServer() {
    // Stopping comes first because the serving threads still use the handler, the mutex and the
    // lists. The endpoint is cleared only if this server set it, so a setting made elsewhere
    // stays.
    m_listener.stop();
    if (m_pointed)
        qa::ClearServiceEndpoint();
}

void ScriptedHttpServer::pointWorkersHere() {
    qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", port()});
    m_pointed = true;
}

std::size_t ScriptedHttpServer::accepted() const {
    return m_listener.accepted();
}

std::vector<HttpConnectionRecord> ScriptedHttpServer::finished() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_finished;
}

std::vector<HttpConnectionRecord> ScriptedHttpServer::waitFinished(std::size_t count,
                                                                   int timeoutMs) const {
    std::unique_lock<std::mutex> lock(m_mutex);
    // The predicate is tested under the lock, so a record added just before the wait is not
    // missed. On timeout the records so far are returned, so the caller has to check their number.
    m_finishedChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return m_finished.size() >= count; });
    return m_finished;
}

std::vector<std::string> ScriptedHttpServer::requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

bool ScriptedHttpServer::pauseFor(int ms) {
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    // Sleeping in slices of at most 20 ms lets a stop be noticed soon. The wait can overshoot by
    // part of a slice: 50 ms takes three sleeps of 20.
    while (!stopping() && Clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, kStepMs)));
    return !stopping();
}

// Writes all of data unless the client goes or the server stops; false then.
bool ScriptedHttpServer::sendBytes(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        if (stopping())
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, kStepMs) <= 0)
            continue;
        // The send does not block, so a client that stops reading fills its socket buffer but
        // leaves this thread returning to the stopping() check at every step.
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void ScriptedHttpServer::serve(int fd) {
    HttpConnectionRecord record;
    char buffer[4096];

    // The request head.
    const auto requestStart = Clock::now();
    // The empty line may arrive split over two reads, so the whole text so far is searched. If the
    // client closes or the time runs out, the script is still chosen and played, from the partial
    // request.
    while (!stopping() && record.request.find("\r\n\r\n") == std::string::npos &&
           msSince(requestStart) < kRequestWaitMs) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kStepMs) <= 0)
            continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        record.request.append(buffer, static_cast<std::size_t>(n));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_requests.push_back(record.request);
    }

    // The handler runs on a server thread with m_mutex free, so it may call requests(); state it
    // shares with the test needs its own lock. Without a handler the script is empty and the
    // connection closes at once.
    const HttpScript script = m_handler ? m_handler(record.request) : HttpScript();
    bool going = true;
    for (const HttpStep& step : script.steps) {
        if (!going)
            break;
        if (step.pauseBeforeMs > 0 && !pauseFor(step.pauseBeforeMs)) {
            going = false;
            break;
        }
        if (step.byteDelayMs <= 0) {
            // Repeats go out in blocks of some 64 KB, not a send per repeat.
            const std::size_t perBlock =
                step.bytes.empty() ? 1 : std::max<std::size_t>(1, 65536 / step.bytes.size());
            // For 10 bytes repeated 10000 times, perBlock is 6553: one full block of 65530 bytes
            // goes out, then the first 34470 bytes of the same block for the remaining 3447
            // repeats. Bytes longer than 65536 give blocks of one repeat.
            std::string block;
            for (std::size_t i = 0; i < std::min(perBlock, step.repeat); ++i)
                block += step.bytes;
            for (std::size_t done = 0; going && done < step.repeat; done += perBlock) {
                const std::size_t count = std::min(perBlock, step.repeat - done);
                const std::size_t size = count * step.bytes.size();
                going = sendBytes(fd, block.data(), size);
                if (going)
                    record.bytesSent += size;
            }
            continue;
        }
        for (std::size_t i = 0; going && i < step.repeat; ++i) {
            for (std::size_t b = 0; going && b < step.bytes.size(); ++b) {
                // The delay falls between bytes, not before the first: three bytes at 100 ms take
                // about 200 ms.
                if (b > 0)
                    going = pauseFor(step.byteDelayMs);
                going = going && sendBytes(fd, step.bytes.data() + b, 1);
                if (going)
                    ++record.bytesSent;
            }
        }
    }
    // pauseFor() fails only on a stop, so a failure without one means a send failed because the
    // client had gone.
    if (!going && !stopping())
        record.clientClosedFirst = true;

    // After the script: wait for the client's close (anything more it sends is recorded).
    const auto lastSent = Clock::now();
    // Only a script played to its end waits here; otherwise clientCloseAfterMs keeps its -1.
    if (going && script.end == HttpScript::End::KeepOpen) {
        while (!stopping()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, kStepMs) <= 0)
                continue;
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) {
                record.clientClosedFirst = true;
                record.clientCloseAfterMs = msSince(lastSent);
                break;
            }
            record.request.append(buffer, static_cast<std::size_t>(n));
        }
    }
    if (script.end == HttpScript::End::Reset) {
        // A zero linger time makes the close send RST instead of FIN.
        const linger abort{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    }
    ::close(fd);
    // The record is filed after the close, so whoever sees it knows that the server's side of the
    // connection is already closed.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_finished.push_back(std::move(record));
    m_finishedChanged.notify_all();
}

RefusingPort::RefusingPort() {
    m_fd = bindLoopback(&m_port);
}

RefusingPort::~RefusingPort() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void RefusingPort::pointWorkersHere() {
    qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", m_port});
}

// The length is announced as given and checked against nothing, so a script can promise 100 bytes
// and send 40.
std::string httpHeader(std::size_t contentLength) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
           std::to_string(contentLength) + "\r\nConnection: keep-alive\r\n\r\n";
}

std::string httpResponse(const std::string& body) {
    return httpHeader(body.size()) + body;
}

std::string chunkedHeader() {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nTransfer-Encoding: chunked\r\n"
           "Connection: keep-alive\r\n\r\n";
}

std::string httpChunk(const std::string& data) {
    char size[32];
    // 26 bytes of data give the size line "1a". Empty data gives "0" and an empty line, which is
    // the chunk that ends a chunked body.
    std::snprintf(size, sizeof size, "%zx\r\n", data.size());
    return size + data + "\r\n";
}

} // namespace testsupport
