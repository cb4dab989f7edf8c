#include "OwnedFolder.h"

#include "core/Limits.h"

#include <QDateTime>
#include <QDir>
#include <QLockFile>

namespace platform {

namespace {

QString LockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral(".lock"));
}

} // namespace

std::unique_ptr<QLockFile> LockOwnedFolder(const QString& folder) {
    auto lock = std::make_unique<QLockFile>(LockPath(folder));
    lock->setStaleLockTime(0);
    lock->tryLock(0);
    return lock;
}

bool IsAbandonedFolder(const QFileInfo& folder) {
    const QString lockPath = LockPath(folder.absoluteFilePath());
    if (QFileInfo::exists(lockPath)) {
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0); // stale only when its process has ended
        if (!lock.tryLock(0))
            return false; // its program still runs
        lock.unlock();
        return true;
    }
    // Just made: its lock is about to be taken.
    return folder.lastModified().secsTo(QDateTime::currentDateTimeUtc()) >=
           ornex::limits::kUnlockedFolderAge.count();
}

} // namespace platform
