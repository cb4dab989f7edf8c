// A TCP relay on 127.0.0.1 between the program and a real server (ngircd), recording every
// byte in both directions: the test sees exactly what the program put on the wire and what
// reached it. It runs on threads of its own and passes bytes on as they come, in the same
// pieces, so the program's reads look as they would without it.
#pragma once

#include "LoopbackListener.h"

#include <QString>

#include <atomic>
#include <mutex>
#include <string>

namespace testsupport {

class RecordingProxy {
public:
    // Relays each connection made to port() to 127.0.0.1:targetPort.
    explicit RecordingProxy(quint16 targetPort);
    ~RecordingProxy();
    RecordingProxy(const RecordingProxy&) = delete;
    RecordingProxy& operator=(const RecordingProxy&) = delete;

    bool isListening() const { return m_listener.isListening(); }
    quint16 port() const { return m_listener.port(); }

    // Every byte the clients sent (to the server), and the server sent (to the clients), over
    // all connections in the order they came.
    std::string fromClient() const;
    std::string fromServer() const;
    // Relays that are still open.
    int openRelays() const { return m_open.load(); }
    // Ends every open relay as a network that fails would: each side sees its connection
    // close, while the server and the proxy go on (a new connection is relayed as before).
    void cutRelays() { ++m_cuts; }

private:
    // Connects the client to the target and relays between them until one side goes.
    void serve(int client);
    void relay(int client, int server);
    bool stopping() const { return m_listener.stopping(); }

    quint16 m_targetPort;
    std::atomic<int> m_open{0};
    std::atomic<int> m_cuts{0};
    mutable std::mutex m_mutex;
    std::string m_fromClient;
    std::string m_fromServer;
    // Last, so that its threads start once everything they use is there.
    LoopbackListener m_listener;
};

} // namespace testsupport
