#include "CSavedPageGuard.h"

#include <QDir>
#include <QUrl>
#include <QWebEngineUrlRequestInfo>

namespace {

bool isFile(const QUrl& url, const QString& path) {
    return url.isLocalFile() && QDir::cleanPath(url.toLocalFile()) == path;
}

} // namespace

CSavedPageGuard::CSavedPageGuard(const QString& savedPagePath, QObject* parent)
    : QWebEngineUrlRequestInterceptor(parent), m_strSavedPage(QDir::cleanPath(savedPagePath)) {}

bool CSavedPageGuard::IsRefused(const QUrl& requestUrl, const QUrl& firstPartyUrl,
                                const QString& savedPagePath) {
    const QString page = QDir::cleanPath(savedPagePath);
    // Any local file scheme spelling counts ("FILE:" too); QUrl lower-cases schemes.
    if (requestUrl.scheme() != QLatin1String("file"))
        return false;
    return isFile(firstPartyUrl, page) && !isFile(requestUrl, page);
}

void CSavedPageGuard::interceptRequest(QWebEngineUrlRequestInfo& info) {
    if (IsRefused(info.requestUrl(), info.firstPartyUrl(), m_strSavedPage))
        info.block(true);
}
