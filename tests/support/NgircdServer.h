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
        // The network's name the server announces (ISUPPORT NETWORK); empty: none.
        QString network;
        // Both set: the server also listens for TLS clients on sslPort() with this pair.
        QString sslCertFile;
        QString sslKeyFile;
        // An IRC operator kOperName / kOperPassword, who may KILL users.
        bool oper = false;
        // The password every client must give (PASS) before it registers; empty: none.
        QString password;
    };

    static constexpr const char* kProgram = "/usr/sbin/ngircd";
    static constexpr const char* kServerName = "irc.ornex.test";
    static constexpr const char* kOperName = "ornexop";
    static constexpr const char* kOperPassword = "ornexpass";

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
    // Ends it as a crash would (SIGKILL): clients get no goodbye, their connections just end.
    void crash();
    // Starts it again on the same ports after stop() or crash(), as a restarted server comes
    // back where its clients knew it; false when it did not come up (see log()).
    bool restart(int timeoutMs = 10000);
    bool isRunning() const;

    quint16 port() const { return m_port; }
    // The TLS port; 0 without a certificate in the options.
    quint16 sslPort() const { return m_sslPort; }
    // What the server printed so far.
    QString log() const;

private:
    bool startOnce(int timeoutMs);
    bool tls() const;
    QString configText() const;

    Options m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    quint16 m_sslPort = 0;
    mutable QString m_log;
};

} // namespace testsupport
