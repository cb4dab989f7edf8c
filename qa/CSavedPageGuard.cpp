#include "CSavedPageGuard.h"

#include <QDir>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

CSavedPageGuard::CSavedPageGuard(const QString& dataFolder, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_strDataFolder(QDir::cleanPath(dataFolder)) {}

bool CSavedPageGuard::IsRefused(const QUrl& requestUrl, const QString& dataFolder) {
    // QUrl lower-cases schemes, so "FILE:" counts as a local file too.
    if (!requestUrl.isLocalFile() || !requestUrl.host().isEmpty())
        return true;
    // cleanPath folds "." and "..", so a path that climbs out of the folder is outside it.
    const QString path = QDir::cleanPath(requestUrl.toLocalFile());
    const QString folder = QDir::cleanPath(dataFolder);
    return !path.startsWith(folder + QLatin1Char('/'));
}

void CSavedPageGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (IsRefused(info.requestUrl(), m_strDataFolder))
        info.block(true);
}
