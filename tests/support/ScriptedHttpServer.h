// A scripted question service for worker and fault tests (no Qt): an HTTP listener on 127.0.0.1
// that reads each request up to its empty line and then plays a script of bytes (all at once, one
// byte at a time, paused, repeated into megabytes), and then closes or keeps the connection open.
// It runs on threads of its own, so it keeps playing while the UI thread waits in a test.
#pragma once

#include "LoopbackListener.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

struct HttpStep {
    std::string bytes;
    std::size_t repeat = 1; // bytes sent this many times (50 MB without holding 50 MB)
    int pauseBeforeMs = 0;  // wait before the step
    int byteDelayMs = 0;    // > 0: one byte at a time, this long between bytes
};

struct HttpScript {
    enum class End {
        Close,    // close the connection after the last step
        KeepOpen, // keep it open until the client closes it (or the server goes)
        Reset,    // abort the connection after the last step: the client reads a reset
    };
    std::vector<HttpStep> steps;
    End end = End::Close;

    // Helpers for the common shapes.
    HttpScript& send(std::string bytes, std::size_t repeat = 1);
    HttpScript& trickle(std::string bytes, int byteDelayMs);
    HttpScript& pause(int ms);
};

// What happened on one connection, once it has ended.
struct HttpConnectionRecord {
    std::string request;            // every byte the client sent
    std::uint64_t bytesSent = 0;    // bytes of the script that went out
    bool clientClosedFirst = false; // the client hung up before the script or the server ended
    std::int64_t clientCloseAfterMs = -1; // from the last byte sent to the client's close
};

class ScriptedHttpServer {
public:
    // Builds the script of a connection from its request (status line and header fields).
    using Handler = std::function<HttpScript(const std::string& request)>;

    explicit ScriptedHttpServer(Handler handler);
    // Closes every connection and waits for its threads; drops the injected endpoint if set.
    ~ScriptedHttpServer();
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    bool isListening() const { return m_listener.isListening(); }
    std::uint16_t port() const { return m_listener.port(); }
    // Points both question workers at this server (qa::SetServiceEndpoint).
    void pointWorkersHere();

    // Connections accepted so far, and those that have ended (with their records).
    std::size_t accepted() const;
    std::vector<HttpConnectionRecord> finished() const;
    // Waits until count connections have ended (at most timeoutMs) and returns their records.
    // For tests without an event loop; others wait with testsupport::waitUntil on finished().
    std::vector<HttpConnectionRecord> waitFinished(std::size_t count, int timeoutMs = 10000) const;
    // Requests read so far (the head of each, up to and with its empty line).
    std::vector<std::string> requests() const;

private:
    void serve(int fd);
    bool sendBytes(int fd, const char* data, std::size_t size);
    bool pauseFor(int ms);
    bool stopping() const { return m_listener.stopping(); }

    Handler m_handler;
    bool m_pointed = false;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_finishedChanged;
    std::vector<std::string> m_requests;
    std::vector<HttpConnectionRecord> m_finished;
    // Last, so that its threads start once everything they use is there.
    LoopbackListener m_listener;
};

// A loopback port that is bound but never listens: every connection to it is refused at once.
// While the object lives no one else can take the port.
class RefusingPort {
public:
    RefusingPort();
    ~RefusingPort();
    RefusingPort(const RefusingPort&) = delete;
    RefusingPort& operator=(const RefusingPort&) = delete;
    std::uint16_t port() const { return m_port; }
    void pointWorkersHere();

private:
    int m_fd = -1;
    std::uint16_t m_port = 0;
};

// "HTTP/1.1 200 OK" with Content-Length, kept alive: the framing alone ends it.
std::string httpHeader(std::size_t contentLength);
std::string httpResponse(const std::string& body);
// "HTTP/1.1 200 OK" with chunked transfer coding (the chunks follow).
std::string chunkedHeader();
// A chunk of chunked coding: hex size line, data, CR LF.
std::string httpChunk(const std::string& data);

} // namespace testsupport
