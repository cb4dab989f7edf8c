// A small HTTP/1.1 client for the tests: one TCP connection to 127.0.0.1, raw bytes out,
// responses read with Content-Length or chunked framing.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace answerd::test {

struct Reply {
    int status = 0;
    std::map<std::string, std::string> fields; // names in lower case
    std::string body;                          // decoded when chunked
    std::string wireBody;                      // the body bytes as they came
    bool chunked = false;
};

class LoopbackClient {
public:
    explicit LoopbackClient(std::uint16_t port);
    ~LoopbackClient();
    LoopbackClient(const LoopbackClient&) = delete;
    LoopbackClient& operator=(const LoopbackClient&) = delete;

    bool connected() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    bool send(const std::string& bytes);
    // One response; nullopt when the connection ends or nothing comes within a generous
    // guard time (a hang, not a speed limit).
    std::optional<Reply> readReply();
    // Everything until the server closes the connection (or the guard time passes).
    std::string readUntilClosed();
    // True when the server closes the connection (after any bytes still unread).
    bool closedByServer();

private:
    bool fill(); // reads more bytes into m_buffer; false on close, error or guard time
    bool readLine(std::string& line);
    bool readBytes(std::size_t count, std::string& out);

    int m_fd = -1;
    std::string m_buffer;
};

// GET path with a Host field on a new connection, read one reply.
std::optional<Reply> getOnce(std::uint16_t port, const std::string& target);

} // namespace answerd::test
