#include "TestSupport.h"

#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMutex>
#include <QTcpServer>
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

bool MessageBoxRecorder::waitFor(int n, int timeoutMs) const {
    return waitUntil([&] { return texts().size() >= n; }, timeoutMs);
}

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

quint16 freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

QString builtProgram(const QString& relativePath) {
    return QDir(QStringLiteral(ORNEX_BINARY_DIR)).absoluteFilePath(relativePath);
}

} // namespace testsupport
