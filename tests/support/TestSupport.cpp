/*
 * Helpers for tests that share a thread with the event loop: waiting, recording message boxes, and
 * handling local ports and server processes. Recorded texts live in globals behind a mutex, not in
 * the recorder, so only one recorder should exist at a time.
 */
#include "TestSupport.h"

#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace testsupport {
namespace {

QMutex g_mutex;
QStringList g_texts;

} // namespace

MessageBoxRecorder::MessageBoxRecorder() {
    clear();
    platform::SetMessageBoxHook([](const QString& text) {
        QMutexLocker lock(&g_mutex);
        g_texts << text;
    });
}

MessageBoxRecorder::~MessageBoxRecorder() {
    platform::SetMessageBoxHook({});
}

QStringList MessageBoxRecorder::texts() const {
    QMutexLocker lock(&g_mutex);
    return g_texts;
}

void MessageBoxRecorder::clear() {
    QMutexLocker lock(&g_mutex);
    g_texts.clear();
}

// Boxes recorded since the last clear() count too. texts() releases the mutex before events are
// processed, so the hook can take it meanwhile.
bool MessageBoxRecorder::waitFor(int n, int timeoutMs) const {
    return waitUntil([&] { return texts().size() >= n; }, timeoutMs);
}

// The condition is tested before the deadline, so one that already holds succeeds even with a
// timeout of 0.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!cond()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Closed windows are deleted later; outside exec() that needs asking for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(2);
    }
    return true;
}

// Port 0 lets the system choose; a result of 0 means listening failed.
quint16 freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QString builtProgram(const QString& relativePath) {
    return QDir(QStringLiteral(ORNEX_BINARY_DIR)).absoluteFilePath(relativePath);
}

bool acceptsOn(quint16 port) {
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), port);
    const bool up = probe.waitForConnected(200);
    probe.abort();
    return up;
}

void endServerProcess(QProcess& process, QString& log) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    // Read outside the branch, so a process that ended by itself still has its output logged.
    log += QString::fromUtf8(process.readAll());
}

} // namespace testsupport
