// A small real HTTP server on 127.0.0.1 for the question worker tests: it records each
// request and answers with scripted pieces, closing or keeping the connection alive.
#pragma once

#include "qa/core/ServiceEndpoint.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qa_test {

struct Reply {
    std::vector<std::string> pieces; // sent one after another, with a short pause between
    bool keepOpen = false;           // after the last piece, wait until the client closes
};

struct Served {
    std::string request;            // every byte the client sent
    bool clientClosedFirst = false; // with keepOpen: the client hung up before the server
};

class ScriptedHttpServer {
public:
    using Handler = std::function<Reply(const std::string& request)>;

    // Answers each request (read up to its empty line) with handler's reply.
    explicit ScriptedHttpServer(Handler handler);
    // Answers nothing: reads each connection until the client closes, to capture requests.
    ScriptedHttpServer();
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    qa::QaEndpoint Endpoint() const { return {"127.0.0.1", m_port}; }

    // Waits (bounded) until count connections have been served and returns them in order.
    std::vector<Served> WaitServed(std::size_t count);

private:
    void Start();
    void AcceptLoop();
    void ServeConnection(int fd);

    Handler m_handler;
    int m_listenFd = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptThread;
    std::mutex m_mutex;
    std::condition_variable m_servedChanged;
    std::vector<Served> m_served;
    std::vector<std::thread> m_connectionThreads;
};

// A loopback port that is bound but not listening: connecting to it is refused at once.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    qa::QaEndpoint Endpoint() const { return {"127.0.0.1", m_port}; }

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// An HTTP/1.1 200 response with Content-Length around body.
std::string ContentLengthResponse(const std::string& body);

} // namespace qa_test
