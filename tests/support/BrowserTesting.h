// Helpers of every suite that drives the browser window: finding the view, waiting for its
// pages, asking it.
#pragma once

#include "CMDIClient.h"
#include "CMainFrame.h"
#include "CORNEXView.h"
#include "DataPaths.h"
#include "TestSupport.h"

#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <memory>
#include <utility>
#include <vector>

namespace browsertest {

inline const QString kBusyText = QStringLiteral("ORNEX状态：忙。。。");
inline const QString kIdleText = QStringLiteral("ORNEX状态：空闲。。。");

inline CMainFrame* frame() {
    return AfxGetMainFrame();
}

// The open browser window's view, active or not.
inline CORNEXView* browserView() {
    for (QMdiSubWindow* child : frame()->MDIClient()->subWindowList()) {
        if (auto* view = qobject_cast<CORNEXView*>(child->widget()))
            return view;
    }
    return nullptr;
}

inline QString qaPane() {
    return frame()->PaneText(57348);
}

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Runs a script of the test's own beside the page and waits for its value (invalid after the
// time is up). It runs in a world apart from the page's, which runs no script of its own.
inline QVariant runJavaScript(QWebEnginePage* page, const QString& script, int timeoutMs = 10000) {
    auto result = std::make_shared<std::pair<bool, QVariant>>(false, QVariant());
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [result](const QVariant& value) {
                            result->first = true;
                            result->second = value;
                        });
    testsupport::waitUntil([&] { return result->first; }, timeoutMs);
    return result->second;
}

// True when the web view rests at url: no load under way, and the document it shows is the one
// at url, loaded whole (not an error page in its place).
inline bool restsAt(QWebEngineView* view, const QUrl& url) {
    if (view->url() != url || view->page()->isLoading())
        return false;
    const QVariant shown = runJavaScript(
        view->page(), QStringLiteral("document.readyState === 'complete' ? document.URL : ''"));
    return QUrl(shown.toString()) == url;
}

// Records every finished load of a web view with the address it finished at.
class LoadWatch {
public:
    explicit LoadWatch(QWebEngineView* view) : m_view(view) {
        m_connection = QObject::connect(view, &QWebEngineView::loadFinished, view, [this](bool ok) {
            m_loads.emplace_back(ok, m_view->url());
        });
        if (auto* owner = qobject_cast<CORNEXView*>(view->parentWidget()))
            m_nAnswersAtStart = owner->AnswersShown();
    }
    ~LoadWatch() { QObject::disconnect(m_connection); }
    LoadWatch(const LoadWatch&) = delete;
    LoadWatch& operator=(const LoadWatch&) = delete;
    // Waits until a load of url finished with success after this watch was made.
    bool waitFor(const QUrl& url, int timeoutMs = 20000) {
        return testsupport::waitUntil([&] { return loaded(url); }, timeoutMs);
    }
    // Waits until the view shows an answer page newer than the one it showed when this watch
    // was made: it rests at the file it shows the answer from, and that file holds the page
    // the worker saved as temp.htm. Judged by what the view shows rather than by its
    // load reports: a load that starts before the one before it has ended is reported as one,
    // under either address.
    bool waitForAnswer(CORNEXView* view, int timeoutMs = 20000) {
        return testsupport::waitUntil(
            [&] {
                const QUrl answer = view->AnswerUrl();
                return view->AnswersShown() > m_nAnswersAtStart &&
                       fileBytes(answer.toLocalFile()) == fileBytes(platform::TempPagePath()) &&
                       restsAt(view->Browser(), answer);
            },
            timeoutMs);
    }
    int count() const { return static_cast<int>(m_loads.size()); }
    // Loads that ended in failure (an error page) since this watch was made.
    int failures() const {
        int failed = 0;
        for (const auto& load : m_loads)
            failed += load.first ? 0 : 1;
        return failed;
    }

private:
    bool loaded(const QUrl& url) const {
        for (const auto& load : m_loads) {
            if (load.first && load.second == url)
                return true;
        }
        return false;
    }

    QPointer<QWebEngineView> m_view;
    QMetaObject::Connection m_connection;
    int m_nAnswersAtStart = 0; // of the browser window the web view is in
    std::vector<std::pair<bool, QUrl>> m_loads;
};

// The text the web view shows.
inline QString shownText(CORNEXView* view) {
    return runJavaScript(view->Browser()->page(),
                         QStringLiteral("document.body ? document.body.innerText : ''"))
        .toString();
}

// Brings the view's own frame to the front, so it is the main frame's active view.
inline void activate(CORNEXView* view) {
    auto* child = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    frame()->MDIClient()->setActiveSubWindow(child);
    frame()->UpdateCommandUI();
}

// Types a question into the input line and presses Enter. keyClicks types plain ASCII only, so
// other text is put into the line as a whole.
inline void askByEnter(CORNEXView* view, const QString& question) {
    CInputEdit* input = view->InputLine();
    bool ascii = true;
    for (QChar c : question)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(input, question);
    else
        input->setText(question);
    QTest::keyClick(input, Qt::Key_Return);
}

} // namespace browsertest
