// The floor of the flood benchmarks: a plain blocking IRC client with no display at all. It
// registers, joins the channel, reads what arrives 1023 bytes at a time, cuts it into lines
// and answers every PING at once. Whatever a real client takes beyond this is its own cost.
//
//     raw_floor_client PORT NICK CHANNEL
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool sendAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s PORT NICK CHANNEL\n", argv[0]);
        return 2;
    }
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(std::atoi(argv[1])));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("connect");
        return 1;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    const std::string nick = argv[2];
    sendAll(fd, "NICK " + nick + "\r\nUSER " + nick + " 0 * :floor\r\n");

    std::string pending;
    bool joined = false;
    char buffer[1023];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t start = 0;
        for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const char* line = pending.data() + start;
            const std::size_t length = end + 1 - start;
            if (length >= 4 && std::memcmp(line, "PING", 4) == 0) {
                std::string pong(line, length);
                pong[1] = 'O';
                if (!sendAll(fd, pong))
                    return 1;
            } else if (!joined && length > 5 && std::memcmp(line, ":", 1) == 0 &&
                       std::strstr(std::string(line, length).c_str(), " 001 ")) {
                joined = true;
                sendAll(fd, std::string("JOIN ") + argv[3] + "\r\n");
            }
        }
        pending.erase(0, start);
    }
    ::close(fd);
    return 0;
}
