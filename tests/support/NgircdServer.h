// A real IRC server for tests: Debian's ngircd on a free 127.0.0.1 port, with a config
// written into a temporary directory. Runs in the foreground as a child of the test and is
// stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class NgircdServer {
public:
    struct Options {
        int pingTimeout = 0;       // seconds; 0 keeps ngircd's default
        int pongTimeout = 0;       // seconds; 0 keeps ngircd's default
        bool floodPenalty = false; // false: MaxPenaltyTime = 0, no throttling of fast senders
        QString motd = QStringLiteral("ORNEX test server");
    };

    static constexpr const char* kProgram = "/usr/sbin/ngircd";
    static constexpr const char* kServerName = "irc.ornex.test";

    NgircdServer();
    explicit NgircdServer(Options options);
    ~NgircdServer();
    NgircdServer(const NgircdServer&) = delete;
    NgircdServer& operator=(const NgircdServer&) = delete;

    // Starts the server and waits until its port accepts connections; false when it did not
    // come up (see log()).
    bool start(int timeoutMs = 10000);
    // Ends the server (SIGTERM, then SIGKILL) and waits for it.
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    // What the server printed so far.
    QString log() const;

private:
    bool startOnce(int timeoutMs);
    QString configText() const;

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    mutable QString m_log;
};

} // namespace testsupport
