// Folders that hold their owner's lock (a QLockFile named ".lock") for as long as the owner
// runs, so that the folders of a program that was killed or crashed can be told apart and
// removed by the next one.
#pragma once

#include <QFileInfo>
#include <QString>

#include <memory>

class QLockFile;

namespace platform {

// The owner's lock of folder, taken where it can be: without it the folder still serves, and
// is only swept later.
std::unique_ptr<QLockFile> LockOwnedFolder(const QString& folder);

// True when folder's owner has ended without removing it: its lock is stale (its process is
// gone), or it never took one and the folder is older than one that is just being made.
bool IsAbandonedFolder(const QFileInfo& folder);

} // namespace platform
