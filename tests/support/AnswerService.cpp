/*
 * Runs the service as a child process and learns its address from the first line it prints. The
 * constructor waits for that line, parses it and publishes the endpoint for the question workers.
 * A failed step returns early with the port still 0, which the destructor reads as no endpoint to
 * clear.
 */
#include "AnswerService.h"

#include "TestSupport.h"
#include "qa/core/ServiceEndpoint.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>

namespace testsupport {

AnswerService::AnswerService(const QStringList& extraArgs) : m_process(new QProcess) {
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->start(builtProgram(QStringLiteral("service/ornex-answerd")),
                     QStringList{QStringLiteral("--port"), QStringLiteral("0")} + extraArgs);
    if (!m_process->waitForStarted(10000)) {
        m_error = m_process->errorString();
        return;
    }
    QDeadlineTimer deadline(10000);
    // Output may arrive in pieces, so the loop waits for a whole line, and a service that exits
    // early ends it before the 10 seconds are up.
    while (!m_process->canReadLine() && !deadline.hasExpired() &&
           m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
    // Brackets stay out of the host: "[::1]:4711" gives ::1 and 4711.
    static const QRegularExpression pattern(
        QStringLiteral("^ornex-answerd listening on \\[?([^\\]]+)\\]?:(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch()) {
        m_error = QStringLiteral("unexpected first line: \"%1\"").arg(line);
        return;
    }
    m_host = match.captured(1);
    m_port = static_cast<quint16>(match.captured(2).toUInt());
    qa::SetServiceEndpoint(qa::QaEndpoint{m_host.toStdString(), m_port});
}

AnswerService::~AnswerService() {
    if (m_port != 0)
        qa::ClearServiceEndpoint();
    // Tests the process, not the port: a service whose first line did not match may still be
    // running.
    if (m_process->state() != QProcess::NotRunning) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
}

} // namespace testsupport
