#include "AnswerHistory.h"

#include "OwnedFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <utility>

namespace {

// Removes the folders of folderTemplate's kind whose owner has ended without removing them:
// the lock is stale (its process is gone), or there never was one.
void RemoveAbandonedFolders(const QString& folderTemplate) {
    const QFileInfo pattern(folderTemplate);
    QString name = pattern.fileName();
    name.replace(QStringLiteral("XXXXXX"), QStringLiteral("*"));
    const QDir parent = pattern.absoluteDir();
    for (const QFileInfo& folder :
         parent.entryInfoList({name}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (platform::IsAbandonedFolder(folder))
            QDir(folder.absoluteFilePath()).removeRecursively();
    }
}

} // namespace

AnswerHistory::AnswerHistory(QString folderTemplate, std::size_t pagesKept)
    : m_strTemplate(std::move(folderTemplate)), m_nPagesKept(pagesKept) {}

AnswerHistory::~AnswerHistory() = default;

QString AnswerHistory::Folder() const {
    return m_pFolder && m_pFolder->isValid() ? m_pFolder->path() : QString();
}

QTemporaryDir* AnswerHistory::ReadyFolder() {
    // A folder removed from outside holds none of the copies any more: start a new one.
    if (m_pFolder && (!m_pFolder->isValid() || !QFileInfo(m_pFolder->path()).isDir())) {
        m_pFolder.reset();
        m_copies.clear();
    }
    if (!m_pFolder) {
        m_pOwnerLock.reset();
        RemoveAbandonedFolders(m_strTemplate);
        auto folder = std::make_unique<QTemporaryDir>(m_strTemplate);
        if (!folder->isValid())
            return nullptr; // tried again at the next answer
        m_pOwnerLock = platform::LockOwnedFolder(folder->path());
        m_pFolder = std::move(folder);
    }
    return m_pFolder.get();
}

QString AnswerHistory::Keep(const QString& pagePath) {
    if (m_nPagesKept == 0 || m_strTemplate.isEmpty())
        return QString();
    QTemporaryDir* folder = ReadyFolder();
    if (!folder)
        return QString();
    const QString copy = folder->filePath(QStringLiteral("answer-%1.htm").arg(m_nNextNumber++));
    // QFile::copy never overwrites and removes what it wrote when it fails half-way.
    if (!QFile::copy(pagePath, copy))
        return QString();
    m_copies.push_back(copy);
    while (m_copies.size() > m_nPagesKept) {
        QFile::remove(m_copies.front());
        m_copies.pop_front();
    }
    return copy;
}
