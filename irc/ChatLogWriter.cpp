#include "ChatLogWriter.h"

#include "core/Limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>

ChatLogWriter::ChatLogWriter(FailedHandler failed) : m_failed(std::move(failed)) {
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->setObjectName(QStringLiteral("chatLogWriter"));
    m_thread->start(QThread::LowPriority);
}

ChatLogWriter::~ChatLogWriter() {
    Stop();
}

bool ChatLogWriter::Append(const QString& path, const QByteArray& bytes) {
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_failedOnce)
            return false;
        if (m_pendingBytes + static_cast<std::size_t>(bytes.size()) >
            ornex::limits::kLogQueueBytes) {
            full = true;
        } else {
            m_pending[path].append(bytes);
            m_pendingBytes += static_cast<std::size_t>(bytes.size());
            if (m_pendingBytes < ornex::limits::kLogWriteChunkBytes)
                return true; // the interval's write takes it
        }
    }
    if (full) {
        // The disk has fallen far behind: stop rather than hold the windows or grow.
        Fail(QString(), QString());
        return false;
    }
    m_wake.notify_one();
    return true;
}

void ChatLogWriter::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_one();
    if (m_thread && m_thread->isRunning())
        m_thread->wait();
}

bool ChatLogWriter::Running() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_stopping && !m_failedOnce;
}

void ChatLogWriter::Run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (true) {
        m_wake.wait_for(lock, ornex::limits::kLogFlushInterval, [this] {
            return m_stopping || m_pendingBytes >= ornex::limits::kLogWriteChunkBytes;
        });
        std::map<QString, QByteArray> batch;
        batch.swap(m_pending);
        m_pendingBytes = 0;
        const bool last = m_stopping;
        const bool failed = m_failedOnce;
        lock.unlock();
        if (!failed) {
            for (const auto& [path, bytes] : batch) {
                if (!WriteFile(path, bytes))
                    break;
            }
        }
        batch.clear();
        lock.lock();
        if (last && m_pending.empty())
            return;
    }
}

bool ChatLogWriter::WriteFile(const QString& path, const QByteArray& bytes) {
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        Fail(path, qt_error_string(errno));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        Fail(path, file.errorString());
        return false;
    }
    // Written in one go and flushed now: a full disk shows at the flush, not at close.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        Fail(path, file.errorString());
        return false;
    }
    file.close();
    return true;
}

void ChatLogWriter::Fail(const QString& file, const QString& reason) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_failedOnce)
            return;
        m_failedOnce = true;
        m_pending.clear();
        m_pendingBytes = 0;
    }
    if (m_failed)
        m_failed(file, reason);
}
