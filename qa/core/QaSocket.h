// The question worker's TCP client socket: POSIX, blocking, closed by its destructor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qa {

class StopToken;

class QaSocket {
public:
    // Results of Receive besides a positive byte count.
    static constexpr long kClosed = 0;
    static constexpr long kError = -1;
    static constexpr long kTimedOut = -2;
    static constexpr long kStopped = -3; // the stop token was raised or its deadline passed

    QaSocket() = default;
    ~QaSocket();
    QaSocket(QaSocket&& other) noexcept;
    QaSocket& operator=(QaSocket&& other) noexcept;
    QaSocket(const QaSocket&) = delete;
    QaSocket& operator=(const QaSocket&) = delete;

    // Every wait of this socket (connect, receive) also ends when stop is raised or its
    // deadline passes; the token must outlive the socket's use. Null: no such bound.
    void SetStopToken(const StopToken* stop) { m_stop = stop; }

    // Makes a TCP socket. Connect replaces it with one of the family of the address it
    // reaches (IPv4 or IPv6), so this step only tells whether sockets can be had at all.
    bool Create();

    // Resolves host (name or address literal) and tries each address in turn until one
    // accepts, each for at most timeoutMs. Needs Create first. Fails once stopped.
    bool Connect(const std::string& host, std::uint16_t port, int timeoutMs = 10000);

    // Writes every byte or fails; never raises SIGPIPE.
    bool SendAll(std::string_view data);

    // Reads at most maxBytes: the count read (> 0), kClosed when the peer has closed,
    // kError on failure, kTimedOut when nothing arrived for timeoutMs (negative: no bound),
    // kStopped when the stop token ended the wait.
    long Receive(char* buffer, std::size_t maxBytes, int timeoutMs);

    void Close();
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd = -1;
    const StopToken* m_stop = nullptr;
};

} // namespace qa
