// Keeps the saved answer page from reading local files.
//
// The answer page is remote content saved as data/temp.htm and shown from there, so the web
// view would treat it as a local file with local rights. Every file:// request that the
// page makes (scripts, frames, fetch, XMLHttpRequest, pictures) other than for the page
// itself is refused. Pages of our own, such as the home page with its pictures, are not
// touched, and the page's remote resources load as in any browser.
#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

class QUrl;

class CSavedPageGuard : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    // savedPagePath: absolute path of the saved answer page.
    CSavedPageGuard(const QString& savedPagePath, QObject* parent = nullptr);

    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

    // True when a request for requestUrl, made by the document at firstPartyUrl (the top
    // page), must be refused.
    static bool IsRefused(const QUrl& requestUrl, const QUrl& firstPartyUrl,
                          const QString& savedPagePath);

private:
    const QString m_strSavedPage; // set once, read on whatever thread the profile asks on
};
