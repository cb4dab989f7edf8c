// The answer pages one browser window has shown, each kept in a file of its own.
//
// Every answer is saved as temp.htm, so a view that showed that file would show the newest
// answer at every step of its history: Back after two questions would show the second answer
// again. The window instead shows a copy of each answer, made when the answer is shown; Back,
// Forward and Refresh then load the copy of the step they go to.
//
// The copies live in a folder of this window's own (history-XXXXXX) inside the program's own
// folder (platform/InstanceFolder.h), made at the first answer; it is removed with its copies
// when the window goes. The folder holds a lock of its owner's (.lock): a folder left by a
// program that was killed or crashed is removed when the next folder is made.
#pragma once

#include <QString>

#include <cstddef>
#include <deque>
#include <memory>

class QLockFile;
class QTemporaryDir;

class AnswerHistory {
public:
    // folderTemplate: path of the folder to make, ending in XXXXXX (replaced to make it
    // unique); empty: no copies are made. pagesKept: copies kept at most; the oldest goes when
    // one more is made.
    AnswerHistory(QString folderTemplate, std::size_t pagesKept);
    ~AnswerHistory();
    AnswerHistory(const AnswerHistory&) = delete;
    AnswerHistory& operator=(const AnswerHistory&) = delete;

    // Copies the page at pagePath to the next file of the folder and returns the copy's
    // absolute path; empty when no copy could be made (the folder cannot be made, the disk is
    // full, the page is missing): the caller then shows the page itself.
    QString Keep(const QString& pagePath);

    // The folder of the copies; empty before the first copy and when it could not be made.
    QString Folder() const;

private:
    // The folder, made (again, if it was removed from outside) when needed; null if it cannot be.
    QTemporaryDir* ReadyFolder();

    const QString m_strTemplate;
    const std::size_t m_nPagesKept;
    std::unique_ptr<QTemporaryDir> m_pFolder;
    std::unique_ptr<QLockFile> m_pOwnerLock; // released before the folder is removed
    std::deque<QString> m_copies;            // oldest first
    unsigned long long m_nNextNumber = 1;
};
