// Waiting, reading and writing on one non-blocking client socket, with a stop pipe that
// ends every wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace answerd {

enum class IoResult { Ok, Closed, TimedOut, Stopped, Failed };

class SocketIo {
public:
    SocketIo(int fd, int stopFd) : m_fd(fd), m_stopFd(stopFd) {}

    // Appends what arrives (at most maxBytes) to buffer; waits at most timeout for it.
    IoResult receive(std::string& buffer, std::size_t maxBytes, std::chrono::milliseconds timeout);
    // Writes all of data; each wait for room in the send buffer lasts at most timeout.
    IoResult sendAll(std::string_view data, std::chrono::milliseconds timeout);
    // After an error response: stop sending, read and drop what the client still sends for a
    // short while, so that closing does not reset the connection before the client has read
    // the response.
    void lingeringClose();

private:
    IoResult wait(short events, std::chrono::milliseconds timeout);

    int m_fd;
    int m_stopFd;
};

} // namespace answerd
