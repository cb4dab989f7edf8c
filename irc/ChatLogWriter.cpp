/*
 * Takes log entries from the caller's thread and appends them to their files on a thread of its
 * own. Append queues under m_mutex; Run swaps the queue out and writes it unlocked, so callers do
 * not wait for the disk. The first failure, a full queue or a file error, drops what waits,
 * refuses later entries and is reported once. Stop lets the thread write what is queued and waits
 * for it to end.
 */
#include "ChatLogWriter.h"

#include "core/Limits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <map>

namespace {

// What an entry holds in memory while it waits: its text (UTF-16) and its place.
std::size_t WaitingBytes(const QString& text) {
    // A text of 100 characters counts as 100 * 2 + 64 = 264 bytes.
    return static_cast<std::size_t>(text.size()) * sizeof(QChar) + 64;
}

bool SameSecond(const irc::LogStamp& a, const irc::LogStamp& b) {
    return a.second == b.second && a.minute == b.minute && a.hour == b.hour && a.day == b.day &&
           a.month == b.month && a.year == b.year;
}

} // namespace

ChatLogWriter::ChatLogWriter(FailedHandler failed) : m_failed(std::move(failed)) {
    m_thread.reset(QThread::create([this] { Run(); }));
    m_thread->setObjectName(QStringLiteral("chatLogWriter"));
    m_thread->start(QThread::LowPriority);
}

ChatLogWriter::~ChatLogWriter() {
    Stop();
}

bool ChatLogWriter::Append(const QString& path, const QString& text, const irc::LogStamp& stamp) {
    const std::size_t bytes = WaitingBytes(text);
    bool full = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopping || m_failedOnce)
            return false;
        // Only noted here: Fail takes the same mutex, which is not recursive, so it must be called
        // after this block has released it.
        if (m_pendingBytes + bytes > ornex::limits::kLogQueueBytes) {
            full = true;
        } else {
            m_pending.push_back(Entry{path, text, stamp});
            m_pendingBytes += bytes;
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
    // Cuts the interval's wait short. A second call, as from the destructor after an explicit
    // Stop, finds the thread finished and returns.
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
        // Also returns when the interval runs out with little or nothing queued; an empty batch is
        // then skipped.
        m_wake.wait_for(lock, ornex::limits::kLogFlushInterval, [this] {
            return m_stopping || m_pendingBytes >= ornex::limits::kLogWriteChunkBytes;
        });
        std::vector<Entry> batch;
        batch.swap(m_pending);
        m_pendingBytes = 0;
        // Read in the same locked section as the swap: Append refuses entries once m_stopping is
        // set, so a batch taken with last true is the final one. A stop that comes during a write
        // is seen on the next round, which does not wait.
        const bool last = m_stopping;
        const bool failed = m_failedOnce;
        lock.unlock();
        if (!failed && !batch.empty())
            WriteAll(batch);
        batch.clear(); // the texts are let go here, off the UI thread's time
        lock.lock();
        if (last && m_pending.empty())
            return;
    }
}

void ChatLogWriter::WriteAll(const std::vector<Entry>& entries) {
    // Each file's lines in one write, in the order they came.
    std::map<QString, std::string> files;
    std::string prefix;
    irc::LogStamp prefixStamp{0, 0, 0, 0, 0, 0};
    for (const Entry& entry : entries) {
        // The prefix is made again only when the second changes. The all-zero start matches no
        // real date, so the first entry makes one.
        if (!SameSecond(entry.stamp, prefixStamp)) {
            prefixStamp = entry.stamp;
            prefix = irc::LogPrefix(prefixStamp);
        }
        files[entry.path] += irc::LogLines(entry.text.toStdString(), prefix);
    }
    for (const auto& [path, bytes] : files) {
        // The first file that fails ends the batch; the files after it are not written.
        if (!bytes.empty() && !WriteFile(path, bytes))
            return;
    }
}

bool ChatLogWriter::WriteFile(const QString& path, const std::string& bytes) {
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
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size || !file.flush()) {
        Fail(path, file.errorString());
        return false;
    }
    file.close();
    return true;
}

void ChatLogWriter::Fail(const QString& file, const QString& reason) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Keeps the handler to one call even if both threads fail. It is called below with the
        // mutex released, on the thread that failed: the writer's for a file, Append's caller for
        // a full queue.
        if (m_failedOnce)
            return;
        m_failedOnce = true;
        m_pending.clear();
        m_pendingBytes = 0;
    }
    if (m_failed)
        m_failed(file, reason);
}
