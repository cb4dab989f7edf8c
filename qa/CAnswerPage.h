// The web page of the browser window: it goes only where the program sends it.
//
// The program navigates among its own pages (home, back, forward, refresh, the next answer);
// a page may not navigate on its own: no links, forms, refreshes or redirects, and no frames.
// The one link followed is a click on a link to the home page (the program's own failure
// pages offer it): the page loads the home page as the program's home command does.
#pragma once

#include <QWebEnginePage>

class CAnswerPage : public QWebEnginePage {
    Q_OBJECT
public:
    CAnswerPage(QWebEngineProfile* profile, QObject* parent);

    // True for the navigations the program itself starts: loading an address, going back or
    // forward, reloading, in the main frame.
    static bool IsProgramNavigation(NavigationType type, bool isMainFrame);
    // The home page's address, absolute, as the program's own pages link to it.
    static QUrl HomePageUrl();
    // True for a click, in the main frame, on a link to the home page at homePage.
    static bool IsHomeLink(const QUrl& url, NavigationType type, bool isMainFrame,
                           const QUrl& homePage);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
