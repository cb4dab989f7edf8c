// A real ornex-answerd for tests and benchmarks, on a free loopback port.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

namespace testsupport {

// Starts the built service with --port 0 (plus extraArgs, e.g. "--chunked"), reads the port
// from its first line and points the question workers at it (qa::SetServiceEndpoint). The
// destructor stops the service and drops the injected endpoint.
class AnswerService {
public:
    explicit AnswerService(const QStringList& extraArgs = {});
    ~AnswerService();
    AnswerService(const AnswerService&) = delete;
    AnswerService& operator=(const AnswerService&) = delete;

    bool isRunning() const { return m_port != 0; }
    QString host() const { return m_host; }
    quint16 port() const { return m_port; }
    // Why the start failed (empty when it did not).
    QString errorString() const { return m_error; }

private:
    std::unique_ptr<QProcess> m_process;
    QString m_host;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace testsupport
