#include "CSavedPageGuard.h"

#include <QDir>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

CSavedPageGuard::CSavedPageGuard(const QStringList& folders, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_folders(folders) {}

bool CSavedPageGuard::IsRefused(const QUrl& requestUrl, const QStringList& folders) {
    // QUrl lower-cases schemes, so "FILE:" counts as a local file too.
    if (!requestUrl.isLocalFile() || !requestUrl.host().isEmpty())
        return true;
    // cleanPath folds "." and "..", so a path that climbs out of the folder is outside it.
    const QString path = QDir::cleanPath(requestUrl.toLocalFile());
    for (const QString& folder : folders) {
        if (!folder.isEmpty() && path.startsWith(QDir::cleanPath(folder) + QLatin1Char('/')))
            return false;
    }
    return true;
}

void CSavedPageGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (IsRefused(info.requestUrl(), m_folders))
        info.block(true);
}
