// Helpers of the browser window's fault tests: a question asked by Enter against a scripted
// service, and the end the view comes to (the saved answer page or the home page).
//
// These suites run in a working directory of their own (see CMakeLists.txt), so the answer
// pages they save never meet those of the other browser suites.
#pragma once

#include "BrowserTesting.h"
#include "DataPaths.h"

#include <QUrl>

#include <string>

namespace faulttest {

inline QUrl homePage() {
    return QUrl::fromLocalFile(platform::HomePagePath());
}

// Markup that shows nothing, as long as the service's fixed tail: the tail is cut from the
// end of every saved page, so a page that ends in it keeps all that came before.
inline std::string pageTail() {
    return "<!--" + std::string(138 - 7, '-') + "-->";
}

// The view's browser window, made active and idle, its input line empty.
inline CORNEXView* readyBrowserView() {
    CORNEXView* view = browsertest::browserView();
    if (!view)
        return nullptr;
    browsertest::activate(view);
    if (!testsupport::waitUntil([&] { return !view->IsBusy(); }))
        return nullptr;
    view->InputLine()->clear();
    return view;
}

} // namespace faulttest
