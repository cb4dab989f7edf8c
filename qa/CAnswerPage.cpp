#include "CAnswerPage.h"

#include "DataPaths.h"

#include <QFileInfo>
#include <QTimer>

CAnswerPage::CAnswerPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {}

bool CAnswerPage::IsProgramNavigation(NavigationType type, bool isMainFrame) {
    if (!isMainFrame)
        return false;
    switch (type) {
    case NavigationTypeTyped: // setUrl() and load()
    case NavigationTypeBackForward:
    case NavigationTypeReload:
        return true;
    default: // links, forms, redirects, meta refresh, script
        return false;
    }
}

bool CAnswerPage::IsHomeLink(const QUrl& url, NavigationType type, bool isMainFrame,
                             const QUrl& homePage) {
    return isMainFrame && type == NavigationTypeLinkClicked &&
           url.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == homePage;
}

QUrl CAnswerPage::HomePageUrl() {
    // A page shown from another folder must not read the link relative to itself.
    return QUrl::fromLocalFile(QFileInfo(platform::HomePagePath()).absoluteFilePath());
}

bool CAnswerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (IsHomeLink(url, type, isMainFrame, HomePageUrl())) {
        // Loaded as the home command loads it: local pages may not open other local files
        // themselves.
        QTimer::singleShot(0, this, [this] { setUrl(HomePageUrl()); });
        return false;
    }
    return IsProgramNavigation(type, isMainFrame);
}
