#include "InstanceFolder.h"

#include "OwnedFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <memory>

namespace platform {

namespace {

const QString kPrefix = QStringLiteral("ornex-");

struct OpenFolder {
    QString path;
    std::unique_ptr<QLockFile> lock;
};

OpenFolder& Current() {
    static OpenFolder folder;
    return folder;
}

// Removes the instance folders whose program has ended: its lock is stale (its process is
// gone), or it never had one. A folder named after this process's own id is always left
// over: no other running process has that id.
void RemoveLeftFolders(const QDir& parent) {
    const QString own = kPrefix + QString::number(QCoreApplication::applicationPid());
    for (const QFileInfo& folder :
         parent.entryInfoList({kPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot |
                                                                QDir::NoSymLinks | QDir::Hidden)) {
        if (folder.fileName() != own) {
            if (!IsAbandonedFolder(folder))
                continue;
        }
        QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

void RemoveAtQuit() {
    OpenFolder& folder = Current();
    folder.lock.reset(); // released before the folder goes
    if (!folder.path.isEmpty())
        QDir(folder.path).removeRecursively();
    folder.path.clear();
}

} // namespace

QString InstanceFolder::Parent() {
    // The runtime folder is the session's own, private and emptied at log-out: the right
    // place for files that live as long as the program. Without one, the user's cache.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        return QDir::cleanPath(runtime);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("ornex"));
}

QString InstanceFolder::Open() {
    OpenFolder& folder = Current();
    if (!folder.path.isEmpty() && QFileInfo(folder.path).isDir())
        return folder.path;
    folder.lock.reset();
    folder.path.clear();
    const QDir parent(Parent());
    if (!parent.mkpath(QStringLiteral(".")))
        return {};
    RemoveLeftFolders(parent);
    const QString path =
        parent.filePath(kPrefix + QString::number(QCoreApplication::applicationPid()));
    if (!QDir().mkpath(path))
        return {};
    // Only its owner may read the pages in it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    folder.path = QDir(path).canonicalPath();
    folder.lock = LockOwnedFolder(path);
    static bool removalArranged = false;
    if (!removalArranged && QCoreApplication::instance()) {
        qAddPostRoutine(RemoveAtQuit);
        removalArranged = true;
    }
    return folder.path;
}

QString InstanceFolder::Path() {
    return Open();
}

} // namespace platform
