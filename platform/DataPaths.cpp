#include "DataPaths.h"

#include <QDir>

namespace platform {

QString DataFilePath(const QString& fileName) {
    // Qt paths have no fixed buffer, so a long working directory is never cut.
    return QDir::current().absoluteFilePath(QStringLiteral("data/") + fileName);
}

QString TempPagePath() {
    return DataFilePath(QStringLiteral("temp.htm"));
}
QString HomePagePath() {
    return DataFilePath(QStringLiteral("index.htm"));
}

} // namespace platform
