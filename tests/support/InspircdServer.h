// A second real IRC server for tests: Debian's inspircd on a free 127.0.0.1 port, with a
// config written into a temporary directory and its flood limits on, as public networks
// run them. Runs in the foreground as a child of the test, stopped when the object goes.
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

class InspircdServer {
public:
    // The <connect> block's flood settings; the defaults are those of Debian's example
    // config, except that a flooder is disconnected ("Excess Flood") instead of slowed down.
    struct Options {
        // Command penalty a client may run up (each ordinary command costs 1).
        int threshold = 10;
        // Commands per second, times 1000, that pay the penalty back.
        int commandRate = 1000;
        // true: a flooder's commands are held back; false: a flooder is disconnected.
        bool fakeLag = false;
        // Seconds between the server's PINGs.
        int pingFrequency = 120;
        // Not empty: clients that register with this user name (USER) are banned (K-lined),
        // so they get 465 and an ERROR once their registration lines are read.
        QString bannedUser;
        // IRCv3 capability negotiation (CAP) with multi-prefix, server-time and message-tags,
        // as public networks load it; off, the server answers CAP with 421 (unknown command).
        bool capabilities = false;
    };

    static constexpr const char* kProgram = "/usr/sbin/inspircd";
    static constexpr const char* kServerName = "irc.ornex.test";

    InspircdServer();
    explicit InspircdServer(Options options);
    ~InspircdServer();
    InspircdServer(const InspircdServer&) = delete;
    InspircdServer& operator=(const InspircdServer&) = delete;

    // Starts the server and waits until its port accepts connections; false when it did not
    // come up (see log()).
    bool start(int timeoutMs = 15000);
    // Ends the server (SIGTERM, then SIGKILL) and waits for it.
    void stop();
    bool isRunning() const;

    quint16 port() const { return m_port; }
    // What the server printed so far, and its log file.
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
