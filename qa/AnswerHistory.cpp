#include "AnswerHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <utility>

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
        auto folder = std::make_unique<QTemporaryDir>(m_strTemplate);
        if (!folder->isValid())
            return nullptr; // tried again at the next answer
        m_pFolder = std::move(folder);
    }
    return m_pFolder.get();
}

QString AnswerHistory::Keep(const QString& pagePath) {
    if (m_nPagesKept == 0)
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
