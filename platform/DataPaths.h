// Files beside the program: the home page and the saved answer page, under the working
// directory's data/ folder.
#pragma once

#include <QString>

namespace platform {

QString DataFilePath(const QString& fileName); // <working directory>/data/<fileName>
QString TempPagePath();                        // data/temp.htm
QString HomePagePath();                        // data/index.htm

} // namespace platform
