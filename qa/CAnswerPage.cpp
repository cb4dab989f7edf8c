#include "CAnswerPage.h"

#include "DataPaths.h"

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

bool CAnswerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    return IsProgramNavigation(type, isMainFrame) ||
           IsHomeLink(url, type, isMainFrame, QUrl::fromLocalFile(platform::HomePagePath()));
}
