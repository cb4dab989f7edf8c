#include "CAnswerPage.h"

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

bool CAnswerPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    (void)url;
    return IsProgramNavigation(type, isMainFrame);
}
