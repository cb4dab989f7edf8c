#include "NgircdServer.h"

#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {

NgircdServer::NgircdServer() : NgircdServer(Options()) {}

NgircdServer::NgircdServer(Options options) : m_options(std::move(options)) {}

NgircdServer::~NgircdServer() {
    stop();
}

QString NgircdServer::configText() const {
    QString text;
    text += QStringLiteral("[Global]\n");
    text += QStringLiteral("Name = %1\n").arg(QLatin1String(kServerName));
    text += QStringLiteral("Info = ORNEX test server\n");
    text +=
        QStringLiteral("AdminInfo1 = tests\nAdminInfo2 = tests\nAdminEMail = tests@localhost\n");
    text += QStringLiteral("Listen = 127.0.0.1\n");
    text += QStringLiteral("Ports = %1\n").arg(m_port);
    text += QStringLiteral("MotdPhrase = %1\n").arg(m_options.motd);
    if (!m_options.network.isEmpty())
        text += QStringLiteral("Network = %1\n").arg(m_options.network);
    if (!m_options.password.isEmpty())
        text += QStringLiteral("Password = %1\n").arg(m_options.password);
    text += QStringLiteral("[Limits]\n");
    text += QStringLiteral("MaxConnectionsIP = 0\n");
    text += QStringLiteral("MaxNickLength = 30\n");
    if (m_options.pingTimeout > 0)
        text += QStringLiteral("PingTimeout = %1\n").arg(m_options.pingTimeout);
    if (m_options.pongTimeout > 0)
        text += QStringLiteral("PongTimeout = %1\n").arg(m_options.pongTimeout);
    if (!m_options.floodPenalty)
        text += QStringLiteral("MaxPenaltyTime = 0\n");
    text += QStringLiteral("[Options]\n");
    text += QStringLiteral("PAM = no\nIdent = no\nDNS = no\n");
    if (tls()) {
        // The key is read before ngircd drops to "nobody", so the private directory is fine.
        text += QStringLiteral("[SSL]\nCertFile = %1\nKeyFile = %2\nPorts = %3\n")
                    .arg(m_options.sslCertFile, m_options.sslKeyFile)
                    .arg(m_sslPort);
    }
    if (m_options.oper) {
        text += QStringLiteral("[Operator]\nName = %1\nPassword = %2\n")
                    .arg(QLatin1String(kOperName), QLatin1String(kOperPassword));
    }
    // Started as root, ngircd drops to "nobody" by itself once the port is bound; no chroot.
    return text;
}

bool NgircdServer::tls() const {
    return !m_options.sslCertFile.isEmpty() && !m_options.sslKeyFile.isEmpty();
}

bool NgircdServer::start(int timeoutMs) {
    if (!m_dir.isValid())
        return false;
    // The free port may be taken between choosing and binding it: try a few.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freeLoopbackPort();
        m_sslPort = tls() ? freeLoopbackPort() : 0;
        if (m_port != 0 && m_port != m_sslPort && (!tls() || m_sslPort != 0) &&
            startOnce(timeoutMs))
            return true;
        stop();
    }
    return false;
}

bool NgircdServer::restart(int timeoutMs) {
    stop();
    if (m_port == 0)
        return false;
    // Clients of the old server may still hold the port in TIME_WAIT for a moment; the
    // server binds with SO_REUSEADDR, but give it a second try.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (startOnce(timeoutMs))
            return true;
        stop();
        QThread::msleep(200);
    }
    return false;
}

bool NgircdServer::startOnce(int timeoutMs) {
    const QString configPath = m_dir.filePath(QStringLiteral("ngircd.conf"));
    QFile config(configPath);
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    config.write(configText().toUtf8());
    config.close();

    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QString::fromLatin1(kProgram),
                     {QStringLiteral("-n"), QStringLiteral("-f"), configPath});
    if (!m_process->waitForStarted(timeoutMs))
        return false;

    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (m_process->state() != QProcess::Running)
            return false;
        // TLS setup comes before listening; the plain port answering is not enough.
        if (testsupport::acceptsOn(m_port) && (m_sslPort == 0 || testsupport::acceptsOn(m_sslPort)))
            return true;
        QThread::msleep(20);
    }
    return false;
}

void NgircdServer::stop() {
    if (!m_process)
        return;
    log(); // keep what it printed
    testsupport::endServerProcess(*m_process, m_log);
    m_process.reset();
}

void NgircdServer::crash() {
    if (!m_process)
        return;
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    log();
    m_process.reset();
}

bool NgircdServer::isRunning() const {
    return m_process && m_process->state() == QProcess::Running;
}

QString NgircdServer::log() const {
    if (m_process)
        m_log += QString::fromUtf8(m_process->readAll());
    return m_log;
}

} // namespace testsupport
