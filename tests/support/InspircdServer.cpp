/*
 * Runs a real inspircd as a child process for the tests. Each attempt picks a port, writes a
 * configuration for it, launches the server and polls until the port accepts a connection; start()
 * repeats this with a new port when an attempt fails. Configuration and log file live in m_dir, so
 * they last as long as the object. What the process prints is moved into m_log before the process
 * is dropped, so log() can still explain a failed start.
 */
#include "InspircdServer.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

#include <unistd.h>

namespace testsupport {

InspircdServer::InspircdServer() : InspircdServer(Options()) {}

InspircdServer::InspircdServer(Options options) : m_options(std::move(options)) {}

InspircdServer::~InspircdServer() {
    stop();
}

// Reads m_port, so the port must be chosen before this is called; startOnce() does both in that
// order.
QString InspircdServer::configText() const {
    const auto yesNo = [](bool on) { return on ? QStringLiteral("yes") : QStringLiteral("no"); };
    QString text;
    text += QStringLiteral("<server name=\"%1\" description=\"ORNEX test server\" "
                           "network=\"OrnexTest\">\n")
                .arg(QLatin1String(kServerName));
    text += QStringLiteral("<admin name=\"tests\" nick=\"tests\" email=\"tests@localhost\">\n");
    text +=
        QStringLiteral("<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\">\n").arg(m_port);
    // Many test clients come from one address; no DNS or ident lookups to wait for.
    text += QStringLiteral("<connect allow=\"*\" timeout=\"20\" threshold=\"%1\" "
                           "commandrate=\"%2\" fakelag=\"%3\" pingfreq=\"%4\" "
                           "hardsendq=\"1M\" softsendq=\"8192\" recvq=\"8192\" "
                           "localmax=\"100\" globalmax=\"100\" resolvehostnames=\"no\" "
                           "useident=\"no\">\n")
                .arg(m_options.threshold)
                .arg(m_options.commandRate)
                .arg(yesNo(m_options.fakeLag))
                .arg(m_options.pingFrequency);
    // Matched on the user name, not the address alone: a ban on the address would close the
    // connection as it is accepted, before the client has sent a line.
    if (!m_options.bannedUser.isEmpty())
        text += QStringLiteral("<badhost host=\"%1@127.0.0.1\" reason=\"ORNEX test ban\">\n")
                    .arg(m_options.bannedUser);
    if (m_options.capabilities) {
        for (const char* module : {"cap", "namesx", "ircv3_servertime", "ircv3_ctctags"})
            text += QStringLiteral("<module name=\"%1\">\n").arg(QLatin1String(module));
    }
    text += QStringLiteral("<dns server=\"127.0.0.1\" timeout=\"1\">\n");
    // The two types with a minus keep the raw traffic of the clients out of the log file, which
    // leaves the server's own messages readable.
    text += QStringLiteral("<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" "
                           "level=\"default\" target=\"%1\">\n")
                .arg(m_dir.filePath(QStringLiteral("inspircd.log")));
    return text;
}

// timeoutMs limits each wait, not the whole call: an attempt may spend it once on the launch and
// once on the port. With the default 15000 ms, three attempts can take about 90 seconds, plus the
// time to end the servers.
bool InspircdServer::start(int timeoutMs) {
    if (!m_dir.isValid())
        return false;
    // The free port may be taken between choosing and binding it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(timeoutMs))
            return true;
        // Also clears away a server that was launched but never answered, and keeps its output in
        // m_log for the caller.
        stop();
    }
    return false;
}

bool InspircdServer::startOnce(int timeoutMs) {
    m_port = freeLoopbackPort();
    if (m_port == 0)
        return false;
    const QString configPath = m_dir.filePath(QStringLiteral("inspircd.conf"));
    QFile config(configPath);
    // Truncate matters on a second attempt: the file of the attempt before, with its old port, is
    // replaced in full.
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    config.write(configText().toUtf8());
    // Closing writes out the buffered text, so the server finds a complete file when it starts.
    config.close();

    QStringList arguments{QStringLiteral("--config=") + configPath, QStringLiteral("--nofork"),
                          QStringLiteral("--nopid")};
    // inspircd refuses to start as root unless told; the sandbox runs tests as root.
    if (::geteuid() == 0)
        arguments << QStringLiteral("--runasroot");
    m_process = std::make_unique<QProcess>();
    // Error output joins standard output, so the one readAll() in log() gets both.
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QString::fromLatin1(kProgram), arguments);
    if (!m_process->waitForStarted(timeoutMs))
        return false;

    // A launched process has not yet bound its port, so the wait goes on until a connection
    // succeeds, with 20 ms between tries.
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running)
            return false;
        if (testsupport::acceptsOn(m_port))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void InspircdServer::stop() {
    // Nothing to end before a start or after an earlier stop, so the destructor can call this at
    // any time.
    if (!m_process)
        return;
    // Called for its side effect: output not yet read would be lost with the QProcess.
    log(); // keep what it printed
    testsupport::endServerProcess(*m_process, m_log);
    m_process.reset();
}

bool InspircdServer::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

// readAll() takes the output out of the process, so it is gathered in the mutable m_log. The log
// file is read afresh on each call and only joined to the returned text; adding it to m_log would
// repeat it with every call.
QString InspircdServer::log() const {
    if (m_process)
        m_log += QString::fromUtf8(m_process->readAll());
    QFile file(m_dir.filePath(QStringLiteral("inspircd.log")));
    if (file.open(QIODevice::ReadOnly))
        return m_log + QString::fromUtf8(file.readAll());
    return m_log;
}

} // namespace testsupport
