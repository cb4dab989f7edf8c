#include "DataPaths.h"

#include "InstanceFolder.h"
#include "core/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

const QString kHomePage = QStringLiteral("index.htm");

} // namespace

QStringList DataDirCandidates() {
    const std::string programDir =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const std::string envDir =
        QFile::encodeName(qEnvironmentVariable(ornex::data::kDataDirEnv)).toStdString();
    QStringList folders;
    for (const std::string& folder : ornex::data::DataFolderCandidates(envDir, programDir))
        folders << QDir::cleanPath(QFile::decodeName(folder.c_str()));
    return folders;
}

QString DataDir() {
    // Looked for once: the folder does not move while the program runs, and every page
    // load asks for it.
    static const QString dir = [] {
        for (const QString& folder : DataDirCandidates()) {
            const QFileInfo home(QDir(folder).filePath(kHomePage));
            if (home.isFile())
                return home.absoluteDir().canonicalPath();
        }
        return QString();
    }();
    return dir;
}

QString DataFilePath(const QString& fileName) {
    // Without a data folder, no path: never a file of the working directory in its stead.
    if (DataDir().isEmpty())
        return {};
    // Qt paths have no fixed buffer, so a long folder name is never cut.
    return QDir(DataDir()).filePath(fileName);
}

QString HomePagePath() {
    return DataFilePath(kHomePage);
}

QString TempPagePath() {
    // Without a folder of its own the program saves no page (the question then fails as any
    // unsaved page does), rather than writing one into the working directory.
    const QString folder = InstanceFolder::Path();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("temp.htm"));
}

QStringList PageFolders() {
    QStringList folders;
    if (!DataDir().isEmpty())
        folders << DataDir();
    if (!InstanceFolder::Path().isEmpty())
        folders << InstanceFolder::Path();
    return folders;
}

} // namespace platform
