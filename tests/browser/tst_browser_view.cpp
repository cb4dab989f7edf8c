// The browser view as a window: layout, command states, the popup and the context menu, and
// the rule that keeps the saved answer page from reading local files.
//
// Mouse events go through the main window, as the platform delivers them: the widget under
// the cursor receives them, and a right-button press is followed by a context-menu request.
#define QTEST_QPA_MOUSE_HANDLING

#include "BrowserTesting.h"
#include "CAnswerPage.h"
#include "CSavedPageGuard.h"
#include "CTheChildFrame.h"
#include "DataPaths.h"
#include "GuiTestMain.h"
#include "InstanceFolder.h"
#include "MessageBoxes.h"
#include "Resource.h"
#include "core/Limits.h"
#include "qa/core/QaMessages.h"
#include "qa/core/ServiceEndpoint.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QWebEngineHistory>

using namespace browsertest;

namespace {

QUrl homePage() {
    return QUrl::fromLocalFile(platform::HomePagePath());
}

// A window of another kind: it handles none of the browser's commands.
class PlainView : public CView {};

// Commands the browser view answers while its window is active. Their order fixes the order of the
// list enabledBrowserCommands() returns, so it has to stay in step with kAllBrowserCommands.
const int kBrowserCommands[] = {ID_BROWSER_FORWARD, ID_BROWSER_BACK, ID_BROWSER_HOME,
                                ID_BROWSER_STOP, ID_BROWSER_REFRESH};

// Brings the command states up to date first, then lists the enabled browser commands by number.
// Without that refresh, the actions would still show the state for whichever window was active at
// the last update.
QStringList enabledBrowserCommands() {
    frame()->UpdateCommandUI();
    QStringList on;
    for (int id : kBrowserCommands) {
        if (frame()->CommandAction(id)->isEnabled())
            on << QString::number(id);
    }
    return on;
}

// The numbers of kBrowserCommands as decimal text, in the same order. The lists are compared
// element by element, so renumbering or reordering the commands means changing this line too.
const QStringList kAllBrowserCommands = {"32776", "32777", "32778", "32779", "32780"};

// Null when no popup is open, and also when the active popup is not a menu.
QMenu* openPopup() {
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// Closes popups until none is left, since closing one can make another the active popup. Events
// caused by the closing are then delivered here rather than in the middle of the next test.
void closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QCoreApplication::processEvents();
}

// Separators are left out, so the expected lists hold only the commands a user can pick.
QStringList actionTexts(const QMenu* menu) {
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator())
            texts << action->text();
    }
    return texts;
}

// The main menu's "ORNEX控制" popup.
QMenu* mainControlMenu() {
    // The match is on the exact text, and an entry without a submenu is passed over. Null means no
    // such menu, so callers check the result before reading its actions.
    for (QAction* action : frame()->menuBar()->actions()) {
        if (action->menu() && action->text() == QStringLiteral("ORNEX控制"))
            return action->menu();
    }
    return nullptr;
}

// The widget that draws the web page (it exists once a page has been shown).
QWidget* webArea(CORNEXView* view) {
    // The result of the wait is dropped on purpose: after a timeout focusProxy() is still null,
    // and the caller's QVERIFY on the returned widget reports it.
    testsupport::waitUntil([&] { return view->Browser()->focusProxy() != nullptr; });
    return view->Browser()->focusProxy();
}

// The watch is set up before setUrl(), so the load cannot start and finish unseen.
bool showAndWait(CORNEXView* view, const QUrl& url) {
    LoadWatch loads(view->Browser());
    view->Browser()->setUrl(url);
    return loads.waitFor(url);
}

// A page whose script, if it ran, would change its title and its text.
const char kScriptPage[] =
    "<html><head><title>still</title></head><body>"
    "<p id=\"text\">script did not run</p>"
    "<img src=\"data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7\">"
    "<script>document.title = \"ran\";"
    " document.getElementById(\"text\").textContent = \"ran\";</script></body></html>";

// Writes only if the file opens, and a short write counts as failure. The file is closed when the
// function returns, so the bytes are on disk before a caller starts loading the page.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace

// All tests share one main window, so each must leave it usable for the next. Qt Test runs the
// slots in the order declared, with init() and cleanup() around every data row.
// closingAndReopening() destroys the view the others work on and therefore stands last.
class TestBrowserView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layout_data();
    void layout();
    void commandsFollowTheActiveWindow();
    void rightButtonShowsPopup_data();
    void rightButtonShowsPopup();
    void popupActsOnItsView();
    void contextMenuShowsOkThenPopup_data();
    void contextMenuShowsOkThenPopup();
    void savedPageRule_data();
    void savedPageRule();
    void navigationRule_data();
    void navigationRule();
    void pagesRunNoScript_data();
    void pagesRunNoScript();
    void homePagePictureShows();
    void backThroughMoreAnswersThanAreKept();
    void closingAndReopening();

private:
    // Not owned: the view goes away with its child window. init() fetches it again before every
    // row, and a test that closes the window must not use it afterwards.
    CORNEXView* m_view = nullptr;
};

void TestBrowserView::initTestCase() {
    m_view = browserView();
    QVERIFY(m_view);
    // The whole main window on the screen, so popups open where they are asked to.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Takes two thirds of the free screen area in each direction: on 1920 by 1080 the window
    // becomes 1280 by 720. The space left to the right and below lets a menu open exactly at the
    // pointer instead of being shifted to fit, which the position checks depend on.
    frame()->setGeometry(screen.adjusted(0, 0, -screen.width() / 3, -screen.height() / 3));
    // Lets the first page settle before any test starts its own load. A web view that is not
    // visible passes at once.
    QVERIFY(testsupport::waitUntil(
        [&] { return !m_view->Browser()->isVisible() || m_view->Browser()->url() == homePage(); }));
}

// The window may have been replaced or another one made active by the test before, and both the
// command states and the pane depend on the active window.
void TestBrowserView::init() {
    m_view = browserView();
    QVERIFY(m_view);
    activate(m_view);
}

// Runs after a failed test too. A failing QVERIFY or QCOMPARE returns from the test at once, so
// popups and the service address are reset here and not at the end of each test body.
void TestBrowserView::cleanup() {
    closePopups();
    qa::ClearServiceEndpoint();
}

void TestBrowserView::layout_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(640, 420);
    QTest::newRow("small") << QSize(240, 160);
}

void TestBrowserView::layout() {
    QFETCH(QSize, size);
    m_view->resize(size);
    QCOMPARE(m_view->size(), size);
    QCOMPARE(m_view->Browser()->geometry(), QRect(QPoint(0, 0), size));
    // The line starts 17 pixels from the left, is 20 high and sits on the bottom edge, leaving 34
    // pixels free on the right. For a view of 240 by 160 that is x 17, y 140, width 189; for 640
    // by 420 it is x 17, y 400, width 589.
    const QRect line(17, size.height() - 20, size.width() - 51, 20);
    QCOMPARE(m_view->InputLine()->geometry(), line);
    QCOMPARE(m_view->InputLine()->objectName(), QStringLiteral("input1"));
    // The line lies over the web view, not under it.
    QCOMPARE(m_view->childAt(line.center()), static_cast<QWidget*>(m_view->InputLine()));
    QVERIFY(m_view->Browser()->geometry().contains(line));
    // expandedTo() takes the larger value in each direction, so the child window is asked to be at
    // least 560 by 400 whatever its size hint says.
    auto* child = qobject_cast<QMdiSubWindow*>(m_view->parentWidget());
    child->resize(child->sizeHint().expandedTo(QSize(560, 400)));
}

void TestBrowserView::commandsFollowTheActiveWindow() {
    QCOMPARE(enabledBrowserCommands(), kAllBrowserCommands);
    QCOMPARE(qaPane(), kIdleText);

    auto* other = new CTheChildFrame();
    other->setWidget(new PlainView());
    frame()->AddChildFrame(other);
    // Turns null when the window is really deleted, which happens some time after close(). The
    // wait at the end uses it, so the extra window cannot leak into the next test.
    QPointer<CTheChildFrame> otherGuard(other);
    QCOMPARE(enabledBrowserCommands(), QStringList());

    // The browser becomes busy while another window is active: the pane keeps its text.
    QTcpServer silent;
    // The system completes connections to a listening port even though nobody answers them, so the
    // worker keeps waiting and the view stays busy until the test closes the listener.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", silent.serverPort()});
    // Started directly, without the input line, so the other window stays the active one.
    m_view->BeginQuery("what+is+x");
    QVERIFY(m_view->IsBusy());
    frame()->UpdateCommandUI();
    QCOMPARE(qaPane(), kIdleText);

    activate(m_view);
    QCOMPARE(enabledBrowserCommands(), kAllBrowserCommands);
    QCOMPARE(qaPane(), kBusyText);

    // The answer comes while the other window is active: the pane keeps the busy text.
    frame()->MDIClient()->setActiveSubWindow(other);
    // The worker has to be connected before the listener closes. If the close came first, the
    // connection itself would fail, and that path ends in a message box and the home page instead
    // of an answer page.
    QVERIFY(silent.waitForNewConnection(10000));
    LoadWatch loads(m_view->Browser());
    silent.close(); // the worker sees the close and saves an empty page
    QVERIFY(loads.waitForAnswer(m_view));
    QVERIFY(!m_view->IsBusy());
    frame()->UpdateCommandUI();
    QCOMPARE(qaPane(), kBusyText);
    QCOMPARE(enabledBrowserCommands(), QStringList());

    activate(m_view);
    QCOMPARE(qaPane(), kIdleText);
    other->close();
    QVERIFY(testsupport::waitUntil([&] { return otherGuard.isNull(); }));
}

void TestBrowserView::rightButtonShowsPopup_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("press in the input line") << "input" << false;
    QTest::newRow("press in the web area") << "web" << false;
    QTest::newRow("double-click in the input line") << "input" << true;
    QTest::newRow("double-click in the web area") << "web" << true;
}

// Each row presses or double-clicks the right button at one point of a child widget and expects a
// single menu there, with the same entries as the main menu's.
void TestBrowserView::rightButtonShowsPopup() {
    QFETCH(QString, where);
    QFETCH(bool, doubleClick);
    testsupport::MessageBoxRecorder boxes;
    QWidget* target = where == "input" ? m_view->InputLine() : webArea(m_view);
    QVERIFY(target);
    const QPoint local(target->width() / 3, target->height() / 2);
    const QPoint global = target->mapToGlobal(local);

    if (doubleClick) {
        // Straight to the widget: through the window, the first press would open the popup.
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(local), QPointF(global),
                          Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    } else {
        QTest::mousePress(target, Qt::RightButton, Qt::NoModifier, local);
    }
    // The menu is already open when the event call returns, with no waiting in between. The view
    // therefore has to show it without blocking; a menu that ran its own event loop would hold the
    // test at the click.
    QMenu* menu = openPopup();
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("ORNEX控制"));
    QVERIFY(mainControlMenu());
    QCOMPARE(actionTexts(menu), actionTexts(mainControlMenu()));
    QCOMPARE(actionTexts(menu), QStringList({"回到主页", "刷新", "前进", "后退", "停止"}));
    QCOMPARE(menu->pos(), global);
    // The press's own context-menu request adds no box and no second popup.
    QCoreApplication::processEvents();
    QCOMPARE(boxes.texts(), QStringList());
    // Comparing the pointer, not just checking for a menu, catches a second popup opened on top of
    // the first.
    QCOMPARE(openPopup(), menu);
}

void TestBrowserView::popupActsOnItsView() {
    // Leaves the home page first, so that the menu command causes a load that can be watched.
    QVERIFY(showAndWait(m_view, QUrl(QStringLiteral("about:blank"))));
    // Another window is active; the popup's command still goes to the view that showed it.
    auto* other = new CTheChildFrame();
    other->setWidget(new PlainView());
    frame()->AddChildFrame(other);
    QPointer<CTheChildFrame> otherGuard(other);

    LoadWatch loads(m_view->Browser());
    // The position is in screen coordinates, hence the mapping from the view.
    m_view->ShowPopupMenu(m_view->mapToGlobal(QPoint(40, 40)));
    QMenu* menu = openPopup();
    QVERIFY(menu);
    // Index 0 relies on the menu order checked in rightButtonShowsPopup(). trigger() runs the
    // command but does not close the menu, so it is closed separately.
    menu->actions().at(0)->trigger(); // 回到主页
    menu->close();
    QVERIFY(loads.waitFor(homePage()));

    other->close();
    QVERIFY(testsupport::waitUntil([&] { return otherGuard.isNull(); }));
}

void TestBrowserView::contextMenuShowsOkThenPopup_data() {
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shown");
    QTest::newRow("to the view") << "view" << int(QContextMenuEvent::Mouse) << true;
    QTest::newRow("keyboard, input line") << "input" << int(QContextMenuEvent::Keyboard) << true;
    QTest::newRow("keyboard, web area") << "web" << int(QContextMenuEvent::Keyboard) << true;
    // A mouse request in a child follows a right-button press, which showed the popup.
    QTest::newRow("mouse, input line") << "input" << int(QContextMenuEvent::Mouse) << false;
    QTest::newRow("mouse, web area") << "web" << int(QContextMenuEvent::Mouse) << false;
}

// The event is sent straight to the widget, with no button press before it, so whatever appears
// comes from the context-menu request alone.
void TestBrowserView::contextMenuShowsOkThenPopup() {
    QFETCH(QString, where);
    QFETCH(int, reason);
    QFETCH(bool, shown);
    QWidget* target = where == "view"    ? static_cast<QWidget*>(m_view)
                      : where == "input" ? m_view->InputLine()
                                         : webArea(m_view);
    QVERIFY(target);
    const QPoint local(target->width() / 4, target->height() / 2);
    const QPoint global = target->mapToGlobal(local);

    // The popup must come after the box has been closed.
    QStringList boxes;
    // Starts as true so that a hook that is never called cannot pass for a box shown before the
    // popup.
    bool popupAtBox = true;
    platform::SetMessageBoxHook([&](const QString& text) {
        boxes << text;
        popupAtBox = openPopup() != nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Reason(reason), local, global);
    QCoreApplication::sendEvent(target, &event);
    // The hook refers to local variables, so it is removed before the first check that could leave
    // the function.
    platform::SetMessageBoxHook({});

    if (!shown) {
        QCOMPARE(boxes, QStringList());
        QVERIFY(!openPopup());
        return;
    }
    QCOMPARE(boxes, QStringList{QStringLiteral("ok")});
    QVERIFY(!popupAtBox);
    QMenu* menu = openPopup();
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("ORNEX控制"));
    QCOMPARE(menu->pos(), global);
}

// Each row is an address and whether a page may not load it. Files below the data folder and the
// program's own folder pass; other places and other schemes are refused.
void TestBrowserView::savedPageRule_data() {
    QTest::addColumn<QUrl>("request");
    QTest::addColumn<bool>("refused");
    const QString data = platform::DataDir();
    const QString own = platform::InstanceFolder::Path();
    const QUrl saved = QUrl::fromLocalFile(platform::TempPagePath());
    const QUrl banner = QUrl::fromLocalFile(platform::DataFilePath("banner.png"));

    QTest::newRow("the saved page itself") << saved << false;
    QTest::newRow("the saved page, query and fragment")
        << QUrl(saved.toString() + "?a=1#b") << false;
    QTest::newRow("the home page") << homePage() << false;
    QTest::newRow("a picture in the data folder") << banner << false;
    QTest::newRow("an answer kept in a folder inside the program's own")
        << QUrl::fromLocalFile(own + "/history-a1B2c3/answer-1.htm") << false;
    // Two steps up are needed to get out: the first only leads from the history folder back to the
    // program's own, the second to its parent. With own as /t/p, the address resolves to /t/x.htm.
    QTest::newRow("climbing out of a folder inside the program's own")
        << QUrl::fromLocalFile(own + "/history-a1B2c3/../../x.htm") << true;
    QTest::newRow("another program's folder beside the program's own")
        << QUrl::fromLocalFile(QFileInfo(own).absolutePath() + "/ornex-1/temp.htm") << true;
    QTest::newRow("a system file") << QUrl("file:///etc/hostname") << true;
    // QUrl turns the scheme into lower case when parsing, so this row has to give the same result
    // as the one above.
    QTest::newRow("upper-case scheme") << QUrl("FILE:///etc/hostname") << true;
    QTest::newRow("climbing out of the data folder")
        << QUrl::fromLocalFile(data + "/../CMakeLists.txt") << true;
    // cleanPath() removes a trailing slash, so the suffix joins the folder's name: /a/data/ gives
    // /a/data-other/x.htm. A plain comparison of the beginnings of the paths would let this
    // through.
    QTest::newRow("a folder beside the data folder with its name as prefix")
        << QUrl::fromLocalFile(QDir::cleanPath(data) + "-other/x.htm") << true;
    // Only what lies inside the folder may load, not the folder's own listing.
    QTest::newRow("the data folder itself") << QUrl::fromLocalFile(data) << true;
    QTest::newRow("a file on another host") << QUrl("file://server/share/x.htm") << true;
    // The scheme here is blob, although the text after it begins like a file address.
    QTest::newRow("blob:") << QUrl("blob:file:///0c2b1a4e-1111-2222-3333-444455556666") << true;
    QTest::newRow("data:") << QUrl("data:text/html,<p>x</p>") << true;
    QTest::newRow("ws:") << QUrl("ws://127.0.0.1:9/") << true;
    QTest::newRow("wss:") << QUrl("wss://127.0.0.1:9/") << true;
    QTest::newRow("ftp:") << QUrl("ftp://127.0.0.1/x") << true;
    QTest::newRow("http:") << QUrl("http://127.0.0.1:9/logo.png") << true;
}

void TestBrowserView::savedPageRule() {
    QFETCH(QUrl, request);
    QFETCH(bool, refused);
    QCOMPARE(CSavedPageGuard::IsRefused(request, platform::PageFolders()), refused);
}

// The form, redirect and script rows aim at the home page and are still refused, which shows that
// the address alone is not enough: it has to be a clicked link in the main frame.
void TestBrowserView::navigationRule_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("mainFrame");
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("allowed");
    const QUrl home = QUrl::fromLocalFile(platform::HomePagePath());
    const QUrl other = QUrl::fromLocalFile(platform::DataFilePath(QStringLiteral("other.htm")));
    QTest::newRow("the program loads a page")
        << int(QWebEnginePage::NavigationTypeTyped) << true << other << true;
    QTest::newRow("back or forward")
        << int(QWebEnginePage::NavigationTypeBackForward) << true << other << true;
    QTest::newRow("refresh") << int(QWebEnginePage::NavigationTypeReload) << true << other << true;
    QTest::newRow("a link") << int(QWebEnginePage::NavigationTypeLinkClicked) << true << other
                            << false;
    QTest::newRow("a link to the home page")
        << int(QWebEnginePage::NavigationTypeLinkClicked) << true << home << true;
    QTest::newRow("a link to the home page in a frame")
        << int(QWebEnginePage::NavigationTypeLinkClicked) << false << home << false;
    QTest::newRow("a form") << int(QWebEnginePage::NavigationTypeFormSubmitted) << true << home
                            << false;
    QTest::newRow("a redirect or meta refresh")
        << int(QWebEnginePage::NavigationTypeRedirect) << true << home << false;
    QTest::newRow("script") << int(QWebEnginePage::NavigationTypeOther) << true << home << false;
    QTest::newRow("a frame loading")
        << int(QWebEnginePage::NavigationTypeTyped) << false << other << false;
}

void TestBrowserView::navigationRule() {
    QFETCH(int, type);
    QFETCH(bool, mainFrame);
    QFETCH(QUrl, url);
    QFETCH(bool, allowed);
    const auto navigation = QWebEnginePage::NavigationType(type);
    const QUrl home = QUrl::fromLocalFile(platform::HomePagePath());
    // A navigation passes if either rule accepts it. IsProgramNavigation() does not see the
    // address, so the refused "a link" row proves it rejects main-frame links; the accepted link
    // to the home page can only come from IsHomeLink().
    QCOMPARE(CAnswerPage::IsProgramNavigation(navigation, mainFrame) ||
                 CAnswerPage::IsHomeLink(url, navigation, mainFrame, home),
             allowed);
}

void TestBrowserView::pagesRunNoScript_data() {
    QTest::addColumn<bool>("savedPage");
    QTest::newRow("saved answer page") << true;
    QTest::newRow("another page in data/") << false;
}

// Loads the same page both as the saved answer and as an ordinary file in the data folder, so the
// ban on scripts is checked for both ways of showing a page.
void TestBrowserView::pagesRunNoScript() {
    QFETCH(bool, savedPage);
    const QString page =
        savedPage ? platform::TempPagePath() : platform::DataFilePath("script-probe.htm");
    QVERIFY(writeFile(page, kScriptPage));

    LoadWatch loads(m_view->Browser());
    if (savedPage) // the way an answer page is shown
        m_view->OnPageReady();
    else
        m_view->Browser()->setUrl(QUrl::fromLocalFile(page));
    QVERIFY(savedPage ? loads.waitForAnswer(m_view) : loads.waitFor(QUrl::fromLocalFile(page)));
    // The text is awaited first, so the title is read from a page that has been laid out and not
    // from the one before it.
    QVERIFY(testsupport::waitUntil(
        [&] { return shownText(m_view).contains(QStringLiteral("script did not run")); }));
    QCOMPARE(m_view->Browser()->title(), QStringLiteral("still"));
    // Pictures in data/ still show.
    const QString picture =
        QStringLiteral("Array.prototype.some.call(document.images, function (i) {"
                       " return i.complete && i.naturalWidth > 0; })");
    // An image that failed to load can also count as complete, so the width is checked as well: it
    // is above zero only when the picture was decoded.
    QVERIFY(testsupport::waitUntil(
        [&] { return runJavaScript(m_view->Browser()->page(), picture).toBool(); }));
    QFile::remove(page);
}

void TestBrowserView::homePagePictureShows() {
    QVERIFY(QFileInfo::exists(platform::HomePagePath()));
    // Starting from an empty page makes sure the banner found below was loaded by the home
    // command.
    QVERIFY(showAndWait(m_view, QUrl(QStringLiteral("about:blank"))));
    LoadWatch loads(m_view->Browser());
    frame()->OnCommand(ID_BROWSER_HOME);
    QVERIFY(loads.waitFor(homePage()));
    const QString script =
        QStringLiteral("Array.prototype.some.call(document.images, function (i) {"
                       " return i.className === 'banner' && i.complete && i.naturalWidth > 0; })");
    QVERIFY(testsupport::waitUntil(
        [&] { return runJavaScript(m_view->Browser()->page(), script).toBool(); }));
}

// Shows five answers more than are kept, checks that the surplus copies are gone, then walks back
// through the web view's history and expects each answer's own text.
void TestBrowserView::backThroughMoreAnswersThanAreKept() {
    // More answers than the view keeps copies of, shown the way answer pages are.
    const int answers = static_cast<int>(ornex::limits::kAnswerPagesKept) + 5;
    const auto answerText = [](int n) { return QStringLiteral("answer %1").arg(n); };
    for (int n = 1; n <= answers; ++n) {
        QVERIFY(writeFile(platform::TempPagePath(), "<p>" + answerText(n).toUtf8() + "</p>"));
        LoadWatch loads(m_view->Browser());
        m_view->OnPageReady();
        QVERIFY(loads.waitForAnswer(m_view));
    }
    // The whole text is compared, not searched: "answer 1" is also contained in "answer 12".
    QVERIFY(
        testsupport::waitUntil([&] { return shownText(m_view).trimmed() == answerText(answers); }));
    QCOMPARE(QDir(m_view->HistoryFolder()).entryList(QDir::Files).size(),
             static_cast<int>(ornex::limits::kAnswerPagesKept));

    // The web view's own history is shorter than the copies kept: Back as far as it goes
    // finds each answer's copy, never an error page.
    QWebEngineHistory* history = m_view->Browser()->history();
    // The walk back depends on this. If the history were as long as the set of copies or longer,
    // Back could reach an answer whose copy has been removed.
    QVERIFY(history->count() < static_cast<int>(ornex::limits::kAnswerPagesKept));
    int shown = answers;
    while (history->canGoBack()) {
        LoadWatch loads(m_view->Browser());
        m_view->OnBrowserBack();
        --shown;
        // failures() is also zero before anything has loaded, so a load has to be seen first for
        // the next check to mean something.
        QVERIFY(testsupport::waitUntil([&] { return loads.count() > 0; }));
        QCOMPARE(loads.failures(), 0);
        QVERIFY2(testsupport::waitUntil(
                     [&] { return shownText(m_view).trimmed() == answerText(shown); }),
                 qPrintable(answerText(shown)));
    }
    // The current page is one of the history's entries, so there is one step fewer than entries:
    // with 10 entries the loop runs 9 times, and shown ends 9 below answers.
    QCOMPARE(answers - shown, history->count() - 1);
    QFile::remove(platform::TempPagePath());
}

// Opening a browser and the browser's own commands are enabled in turn: with the window closed
// only opening is possible, and with it open only the commands are.
void TestBrowserView::closingAndReopening() {
    QPointer<QMdiSubWindow> child = qobject_cast<QMdiSubWindow*>(m_view->parentWidget());
    child->close();
    QVERIFY(testsupport::waitUntil([&] { return child.isNull(); }));
    QVERIFY(frame()->m_bCanOpenBrowser);
    QVERIFY(!frame()->m_pBrowserFrame);
    QCOMPARE(enabledBrowserCommands(), QStringList());
    QVERIFY(frame()->CommandAction(ID_OPEN_BROWSER)->isEnabled());

    frame()->OnCommand(ID_OPEN_BROWSER);
    // A new view, kept in a local variable because m_view still points to the one deleted with the
    // closed window.
    CORNEXView* view = browserView();
    QVERIFY(view);
    QVERIFY(frame()->m_pBrowserFrame);
    QCOMPARE(view->Browser()->url(), homePage());
    QCOMPARE(enabledBrowserCommands(), kAllBrowserCommands);
    QVERIFY(!frame()->CommandAction(ID_OPEN_BROWSER)->isEnabled());
}

ORNEX_GUI_TEST_MAIN(TestBrowserView)
#include "tst_browser_view.moc"
