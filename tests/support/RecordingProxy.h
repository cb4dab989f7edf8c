// A TCP relay on 127.0.0.1 between the program and a real server (ngircd), recording every
// byte in both directions: the test sees exactly what the program put on the wire and what
// reached it. It runs on threads of its own and passes bytes on as they come, in the same
// pieces, so the program's reads look as they would without it.
#pragma once

#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class RecordingProxy {
public:
    // Relays each connection made to port() to 127.0.0.1:targetPort.
    explicit RecordingProxy(quint16 targetPort);
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    bool isListening() const { return m_listenFd >= 0; }
    quint16 port() const { return m_port; }

    // Every byte the clients sent (to the server), and the server sent (to the clients), over
    // all connections in the order they came.
    std::string fromClient() const;
    std::string fromServer() const;
    // Relays that are still open.
    int openRelays() const { return m_open.load(); }

private:
    struct Relay;
    void acceptLoop();
    void relay(Relay* relay);

    quint16 m_targetPort;
    int m_listenFd = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_open{0};
    std::thread m_acceptThread;
    mutable std::mutex m_mutex;
    std::vector<std::unique_ptr<Relay>> m_relays;
    std::string m_fromClient;
    std::string m_fromServer;
};

} // namespace testsupport
