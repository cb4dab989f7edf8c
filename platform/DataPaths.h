// Where the program's files are. The pages it ships (the home page) are read from its data
// folder and never written; what it writes (the saved answer page, each browser window's
// copies of its answers) goes to this running instance's own folder (InstanceFolder.h), so
// two programs side by side never read or overwrite each other's pages.
#pragma once

#include <QString>
#include <QStringList>

namespace platform {

// The read-only data folder: the first of $ORNEX_DATA_DIR, the build tree's link to the
// source tree's data/, and <prefix>/share/ornex beside the program's bin/ that holds the home
// page (core/DataFolders.h). Empty when none does. Found once, then the same for the run.
QString DataDir();
// Every folder DataDir() looked in, in order, to say where the data was looked for.
QStringList DataDirCandidates();

QString DataFilePath(const QString& fileName); // <data folder>/<fileName>; empty without one
QString HomePagePath();                        // <data folder>/index.htm; empty without one
QString TempPagePath(); // <instance folder>/temp.htm; empty without an instance folder

// The folders the browser's pages may read from: the data folder and the instance folder.
QStringList PageFolders();

} // namespace platform
