/*
 * Opens one blocking TCP connection to the loopback address and cuts HTTP/1.1 replies out of the
 * byte stream. Socket bytes enter m_buffer through fill(), and readLine and readBytes take lines
 * and counted blocks from its front, so bytes that arrive beyond one reply stay for the next
 * readReply. closedByServer reads the socket directly and drops what it gets, so it belongs after
 * the last reply a test wants to see.
 */
#include "LoopbackClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace answerd::test {

namespace {

// Milliseconds for one poll, not for a whole reply: a server that keeps sending small pieces can
// take longer in total.
constexpr int kGuardMs = 10000;

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return text;
}

} // namespace

LoopbackClient::LoopbackClient(std::uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A failed connect puts m_fd back to -1, the value that connected() and the destructor take as
    // no socket.
    if (m_fd >= 0 && ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

LoopbackClient::~LoopbackClient() {
    if (m_fd >= 0)
        ::close(m_fd);
}

// The kernel may accept only part of the bytes, so the loop goes on from done. With MSG_NOSIGNAL a
// write to a closed connection gives false; without it SIGPIPE would end the test process.
bool LoopbackClient::send(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        done += static_cast<std::size_t>(sent);
    }
    return true;
}

bool LoopbackClient::fill() {
    pollfd fd{m_fd, POLLIN, 0};
    if (::poll(&fd, 1, kGuardMs) <= 0)
        return false;
    char chunk[4096];
    const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
    if (got <= 0)
        return false;
    m_buffer.append(chunk, static_cast<std::size_t>(got));
    return true;
}

bool LoopbackClient::readLine(std::string& line) {
    std::size_t end;
    // The whole buffer is searched again after each fill, which finds a CR LF split between two
    // reads. On failure the partial line stays in m_buffer.
    while ((end = m_buffer.find("\r\n")) == std::string::npos) {
        if (!fill())
            return false;
    }
    line = m_buffer.substr(0, end);
    m_buffer.erase(0, end + 2);
    return true;
}

bool LoopbackClient::readBytes(std::size_t count, std::string& out) {
    while (m_buffer.size() < count) {
        if (!fill())
            return false;
    }
    out = m_buffer.substr(0, count);
    m_buffer.erase(0, count);
    return true;
}

std::optional<Reply> LoopbackClient::readReply() {
    Reply reply;
    std::string line;
    // The prefix is 9 characters and the status 3 more, so 12 is the shortest line accepted:
    // "HTTP/1.1 200" gives 200.
    if (!readLine(line) || line.substr(0, 9) != "HTTP/1.1 " || line.size() < 12)
        return std::nullopt;
    reply.status = std::stoi(line.substr(9, 3));
    while (true) {
        if (!readLine(line))
            return std::nullopt;
        if (line.empty())
            break;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            return std::nullopt;
        std::size_t valueStart = colon + 1;
        while (valueStart < line.size() && line[valueStart] == ' ')
            ++valueStart;
        // A repeated field name overwrites the value read before it.
        reply.fields[lower(line.substr(0, colon))] = line.substr(valueStart);
    }
    const auto coding = reply.fields.find("transfer-encoding");
    if (coding != reply.fields.end() && lower(coding->second) == "chunked") {
        reply.chunked = true;
        while (true) {
            if (!readLine(line))
                return std::nullopt;
            reply.wireBody += line + "\r\n";
            // The size is hexadecimal: "1a" means 26 data bytes, and 28 are read to take in the CR
            // LF behind them. The last chunk has size 0, and its CR LF ends the body.
            const std::size_t size = std::stoul(line, nullptr, 16);
            std::string data;
            if (!readBytes(size + 2, data) || data.substr(size) != "\r\n")
                return std::nullopt;
            reply.wireBody += data;
            if (size == 0)
                break;
            reply.body += data.substr(0, size);
        }
        return reply;
    }
    const auto length = reply.fields.find("content-length");
    if (length == reply.fields.end())
        return std::nullopt; // this server always frames its bodies
    if (!readBytes(std::stoul(length->second), reply.body))
        return std::nullopt;
    reply.wireBody = reply.body;
    return reply;
}

std::string LoopbackClient::readUntilClosed() {
    while (fill()) {
    }
    std::string bytes;
    bytes.swap(m_buffer);
    return bytes;
}

bool LoopbackClient::closedByServer() {
    while (true) {
        pollfd fd{m_fd, POLLIN, 0};
        if (::poll(&fd, 1, kGuardMs) <= 0)
            return false;
        char chunk[4096];
        const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        // A reset counts as closed too, because a server that closes with unread input makes TCP
        // send a reset instead of an orderly end.
        if (got == 0 || (got < 0 && errno == ECONNRESET))
            return true;
        if (got < 0)
            return false;
    }
}

// The target goes into the request line unchanged, so it must already be percent-encoded; a space
// in it would break the line.
std::optional<Reply> getOnce(std::uint16_t port, const std::string& target) {
    LoopbackClient client(port);
    if (!client.connected() ||
        !client.send("GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
        return std::nullopt;
    return client.readReply();
}

} // namespace answerd::test
