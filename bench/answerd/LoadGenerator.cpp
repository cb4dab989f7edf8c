/*
 * Sends HTTP requests to a loopback port from several threads and sums up how they were answered.
 * RunLoad splits the connections between Workers, each with its own epoll instance and Clients;
 * while they run they share the options, the turn counter that hands out requests and the
 * half-time call. In a Worker, start opens a connection, step sends and reads as events arrive,
 * and finish closes it and records the outcome, after which run starts the client again until the
 * end time. The workers' results are merged once the threads have joined.
 */
#include "LoadGenerator.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// Epoll keeps a pointer to this object, so it must stay at one address while its socket is
// registered.
struct Client {
    int fd = -1;
    Clock::time_point started;
    std::size_t next = 0; // index of the request
    std::size_t sent = 0; // bytes of it sent
    std::string received;
    std::size_t expected = 0; // whole response size once the head is known; 0: not yet
};

// Whole size of the response in buffer once its head is there (Content-Length framing).
std::size_t responseSize(const std::string& buffer) {
    // The search starts at the first line break, which skips the status line, and stops at the
    // blank line, so the body is never taken for a header. With the blank line found at offset 100
    // and a Content-Length of 50 the result is 100 + 4 + 50 = 154.
    const std::size_t end = buffer.find("\r\n\r\n");
    if (end == std::string::npos)
        return 0;
    std::size_t pos = 0;
    while ((pos = buffer.find("\r\n", pos)) != std::string::npos && pos < end) {
        pos += 2;
        if (strncasecmp(buffer.c_str() + pos, "content-length:", 15) == 0)
            return end + 4 + std::strtoul(buffer.c_str() + pos + 15, nullptr, 10);
    }
    return std::string::npos; // no length: read to the close
}

int statusOf(const std::string& buffer) {
    // In "HTTP/1.1 200 OK" the digits start at offset 9, which gives 200. A reply that is too
    // short or not HTTP gives 0.
    return buffer.size() > 12 && buffer.compare(0, 5, "HTTP/") == 0 ? std::atoi(buffer.c_str() + 9)
                                                                    : 0;
}

// One thread's share of the load. RunLoad reads the results only after joining the thread, so they
// need no lock.
struct Worker {
    const LoadOptions& options;
    std::vector<double> latencies;
    long failed = 0;
    int epoll = -1;
    std::vector<Client> clients;

    void start(Client& client, std::size_t index) {
        client.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(client.fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Tens of thousands of connections a second from one address would run out of ports
        // (each closed one waits a minute); clients come from many loopback addresses instead,
        // as users come from many hosts.
        sockaddr_in source{};
        source.sin_family = AF_INET;
        source.sin_addr.s_addr =
            htonl((127u << 24) | (2u << 16) | ((index * 7919u) & 0xFFFEu) | 1u);
        ::setsockopt(client.fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
        ::bind(client.fd, reinterpret_cast<sockaddr*>(&source), sizeof source);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(options.port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        client.started = Clock::now();
        client.next = index;
        client.sent = 0;
        client.received.clear();
        client.expected = 0;
        ::connect(client.fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        // The socket is non-blocking, so the outcome of connect arrives as an event: writable once
        // connected, or an error that send or recv in step turns into a failure.
        epoll_event event{};
        event.events = EPOLLIN | EPOLLOUT | EPOLLRDHUP;
        event.data.ptr = &client;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, client.fd, &event);
    }

    // Closing the socket also takes it out of the epoll set, and fd = -1 marks the client as idle
    // for the guard scan and the final clean-up in run. Failed requests leave no latency, so the
    // percentiles cover answered ones alone.
    void finish(Client& client, bool ok) {
        ::close(client.fd);
        client.fd = -1;
        if (ok && statusOf(client.received) == options.expectStatus) {
            latencies.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - client.started).count());
        } else {
            ++failed;
        }
    }

    // Moves one client on; false when its request is done (answered or failed).
    bool step(Client& client, std::uint32_t events) {
        const std::string& request = options.requests[client.next % options.requests.size()];
        // send may take just part of the request; sent says where the next EPOLLOUT goes on.
        if ((events & EPOLLOUT) && client.sent < request.size()) {
            const ssize_t n = ::send(client.fd, request.data() + client.sent,
                                     request.size() - client.sent, MSG_NOSIGNAL);
            if (n < 0 && errno != EAGAIN) {
                finish(client, false);
                return false;
            }
            if (n > 0)
                client.sent += static_cast<std::size_t>(n);
            if (client.sent == request.size()) {
                // Epoll is level-triggered here: a socket with nothing left to send would be
                // reported writable at every wait and keep the thread spinning, so EPOLLOUT is
                // dropped.
                epoll_event event{};
                event.events = EPOLLIN | EPOLLRDHUP;
                event.data.ptr = &client;
                ::epoll_ctl(epoll, EPOLL_CTL_MOD, client.fd, &event);
            }
        }
        if (events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)) {
            char chunk[16384];
            while (true) {
                const ssize_t n = ::recv(client.fd, chunk, sizeof chunk, 0);
                if (n > 0) {
                    client.received.append(chunk, static_cast<std::size_t>(n));
                    if (client.expected == 0)
                        client.expected = responseSize(client.received);
                    if (client.expected != 0 && client.expected != std::string::npos &&
                        client.received.size() >= client.expected) {
                        finish(client, true);
                        return false;
                    }
                    continue;
                }
                if (n == 0) { // closed: complete only when read to the close was expected
                    finish(client, client.expected == std::string::npos);
                    return false;
                }
                if (errno == EAGAIN)
                    break;
                finish(client, false);
                return false;
            }
        }
        return true;
    }

    void run(std::size_t first, int count, Clock::time_point end, std::atomic<std::size_t>& turn,
             const std::function<void()>& halfTime) {
        epoll = ::epoll_create1(EPOLL_CLOEXEC);
        // Sized once, before the first start hands epoll a pointer into the vector; growing it
        // later would leave those pointers dangling.
        clients.resize(static_cast<std::size_t>(count));
        for (Client& client : clients)
            start(client, first + turn++);
        std::vector<epoll_event> events(static_cast<std::size_t>(count));
        while (Clock::now() < end) {
            if (halfTime)
                halfTime();
            // The 50 ms limit keeps the end time, half time and guard time checked even when no
            // socket has an event.
            const int ready = ::epoll_wait(epoll, events.data(), count, 50);
            for (int i = 0; i < ready; ++i) {
                auto* client = static_cast<Client*>(events[i].data.ptr);
                // One wait reports a socket at most once, so restarting the client here leaves no
                // older event for it further on in the array.
                if (!step(*client, events[i].events) && Clock::now() < end)
                    start(*client, turn++);
            }
            // Requests past the guard time have failed; they are given up on.
            const Clock::time_point now = Clock::now();
            for (Client& client : clients) {
                if (client.fd >= 0 && now - client.started > options.guard) {
                    finish(client, false);
                    if (now < end)
                        start(client, turn++);
                }
            }
        }
        // Requests still under way at the end are neither counted nor failed.
        for (Client& client : clients) {
            if (client.fd >= 0)
                ::close(client.fd);
        }
        ::close(epoll);
    }
};

double percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0;
    // Nearest rank on ascending values: 5 values and p = 0.5 give ceil(2.5) = 3, the third value,
    // at index 2. The clamp keeps the rank within the vector.
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace

LoadResult RunLoad(const LoadOptions& options) {
    const int threads = std::max(1, std::min(options.threads, options.connections));
    const Clock::time_point begin = Clock::now();
    const Clock::time_point end = begin + options.duration;
    std::atomic<std::size_t> turn{0};
    std::once_flag halfTimeOnce;
    std::function<void()> halfTime;
    if (options.atHalfTime) {
        halfTime = [&] {
            // Each worker calls this on every pass of its loop; the once flag lets a single one of
            // them run the callback.
            if (Clock::now() - begin >= options.duration / 2)
                std::call_once(halfTimeOnce, options.atHalfTime);
        };
    }
    std::vector<Worker> workers(static_cast<std::size_t>(threads), Worker{options, {}, 0, -1, {}});
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // The first threads take the remainder: 10 connections on 4 threads make 3, 3, 2 and 2.
        const int count = options.connections / threads + (t < options.connections % threads);
        running.emplace_back([&, t, count] {
            workers[static_cast<std::size_t>(t)].run(static_cast<std::size_t>(t), count, end, turn,
                                                     halfTime);
        });
    }
    for (std::thread& thread : running)
        thread.join();

    LoadResult result;
    std::vector<double> all;
    for (const Worker& worker : workers) {
        all.insert(all.end(), worker.latencies.begin(), worker.latencies.end());
        result.failed += worker.failed;
    }
    std::sort(all.begin(), all.end());
    result.answered = static_cast<long>(all.size());
    // Taken after the join, so the time includes thread start and the last waits and is a little
    // longer than the requested duration.
    result.seconds = std::chrono::duration<double>(Clock::now() - begin).count();
    result.perSecond = static_cast<double>(result.answered) / result.seconds;
    result.p50Ms = percentile(all, 0.50);
    result.p99Ms = percentile(all, 0.99);
    result.maxMs = all.empty() ? 0 : all.back();
    return result;
}

} // namespace bench
