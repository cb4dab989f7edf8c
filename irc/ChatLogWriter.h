// The chat log's writer: shown texts for the log files are handed over from the UI thread
// and put in their logged form (irc/core LogFiles.h) and written on a thread of its own, so
// that neither the formatting nor a slow or full disk holds the windows.
//
// What waits is kept in order, up to ornex::limits::kLogQueueBytes in all; the thread
// writes it when enough has gathered or ornex::limits::kLogFlushInterval has passed, so every
// line is on disk within about that interval. Stop() (and the destructor) writes everything
// that waits before the thread ends. The first write that fails stops the writer: nothing
// more is taken, and the failure is reported once.
#pragma once

#include "LogFiles.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

class ChatLogWriter {
public:
    // failed is called once, on either thread, with the file and the system's reason (or,
    // for a queue that is full, an empty file name).
    using FailedHandler = std::function<void(const QString& file, const QString& reason)>;

    explicit ChatLogWriter(FailedHandler failed);
    // Writes what waits and ends the thread.
    ~ChatLogWriter();
    ChatLogWriter(const ChatLogWriter&) = delete;
    ChatLogWriter& operator=(const ChatLogWriter&) = delete;

    // Logs text (as a window showed it: one or more lines, or part of one) to the file at
    // path, stamped with stamp; the file's folders are made when missing. False when the
    // writer has stopped or the queue is full (which stops it too): the text is not taken.
    // Never waits for the disk.
    bool Append(const QString& path, const QString& text, const irc::LogStamp& stamp);
    // Writes what waits, then ends the thread; later Appends are refused.
    void Stop();
    // Whether the writer takes lines (it has not stopped or failed).
    bool Running() const;

private:
    struct Entry {
        QString path;
        QString text; // shared with the window's, not copied
        irc::LogStamp stamp;
    };

    void Run();
    void WriteAll(const std::vector<Entry>& entries);
    // Writes one file's bytes; false (after reporting) when it failed.
    bool WriteFile(const QString& path, const std::string& bytes);
    void Fail(const QString& file, const QString& reason);

    FailedHandler m_failed;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Entry> m_pending; // in the order they came
    std::size_t m_pendingBytes = 0;
    bool m_stopping = false;
    bool m_failedOnce = false;
    std::unique_ptr<QThread> m_thread;
};
