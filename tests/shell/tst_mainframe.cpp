// The main frame as launched: windows, command states, panes, caption, background, about box.
#include "CAboutDlg.h"
#include "CChildFrame.h"
#include "CIRCView.h"
#include "CMDIClient.h"
#include "CORNEXDoc.h"
#include "CORNEXView.h"
#include "CTheChildFrame.h"
#include "CView.h"
#include "GuiTestMain.h"
#include "Resource.h"
#include "Strings.h"
#include "TestSupport.h"
#include "TileGeometry.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

const QString kDocTitle = QStringLiteral("Natural  Language Question Answering System");
const QString kAppTitle = QStringLiteral("ORNEX自然语言问答系统");

CMainFrame* frame() {
    return AfxGetMainFrame();
}

// The command's state as the last pushed update left it: nothing is asked here, only the
// updates already on their way are let through.
bool enabled(int id) {
    QCoreApplication::sendPostedEvents();
    return frame()->CommandAction(id)->isEnabled();
}

int childCount() {
    return frame()->MDIClient()->subWindowList().size();
}

void closeFrame(QMdiSubWindow* child) {
    QPointer<QMdiSubWindow> guard(child);
    child->close();
    QVERIFY(testsupport::waitUntil([&] { return guard.isNull(); }));
}

// A child window holding a plain view with an edit line, for key tests.
class PlainView : public CView {
public:
    PlainView() {
        edit = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
    }
    QLineEdit* edit;
};

} // namespace

class TestMainFrame : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void launchState();
    void windowEvents();
    void indicatorAfterIdle();
    void undoKeyDoesNothing();
    void aboutBoxListIsEmpty();
    void tileGeometry_data();
    void tileGeometry();
    void backgroundLoaded();
    void windowMenuArrangesAndRaisesWindows();
};

void TestMainFrame::initTestCase() {
    // Before the first update pane 57347 still shows its padded initial text.
    QCOMPARE(frame()->PaneText(ID_INDICATOR_IRC), LoadResString(ID_INDICATOR_IRC));
    QCOMPARE(LoadResString(ID_INDICATOR_IRC).size(), 69);
}

void TestMainFrame::launchState() {
    QCOMPARE(childCount(), 1);
    auto* launch = qobject_cast<CChildFrame*>(frame()->GetActiveFrame());
    QVERIFY(launch);
    QVERIFY(qobject_cast<CORNEXView*>(frame()->GetActiveView()));
    QCOMPARE(launch->windowTitle(), kDocTitle);
    // Whatever title is proposed, the document keeps its own.
    launch->GetDocument()->SetTitle(QStringLiteral("other.txt"));
    QCOMPARE(launch->GetDocument()->GetTitle(), kDocTitle);

    QVERIFY(!enabled(ID_OPEN_BROWSER));
    QVERIFY(enabled(ID_OPEN_IRC));
    QVERIFY(enabled(ID_APP_ABOUT));
    QVERIFY(enabled(ID_APP_EXIT));
    QVERIFY(!enabled(ID_EDIT_UNDO));
    QCOMPARE(frame()->windowTitle(), kAppTitle + QStringLiteral(" - ") + kDocTitle);
    QCOMPARE(frame()->MessagePaneText(), QStringLiteral("就绪"));

    // Toolbar: fixed at the top, buttons and separators in order, tooltips from the prompts.
    QToolBar* bar = frame()->ToolBar();
    QVERIFY(!bar->isMovable());
    QVERIFY(!bar->isFloatable());
    QCOMPARE(bar->iconSize(), QSize(32, 32));
    const QList<int> commands = {ID_OPEN_BROWSER,    ID_OPEN_IRC,     ID_BROWSER_BACK,
                                 ID_BROWSER_FORWARD, ID_BROWSER_HOME, ID_BROWSER_REFRESH,
                                 ID_BROWSER_STOP,    ID_APP_ABOUT};
    auto idOf = [&](QAction* action) {
        if (action->isSeparator())
            return 0;
        for (int id : commands)
            if (frame()->CommandAction(id) == action)
                return id;
        return -1;
    };
    QList<int> order;
    for (QAction* a : bar->actions())
        order << idOf(a);
    QCOMPARE(order,
             (QList<int>{ID_OPEN_BROWSER, ID_OPEN_IRC, 0, ID_BROWSER_BACK, ID_BROWSER_FORWARD,
                         ID_BROWSER_HOME, ID_BROWSER_REFRESH, ID_BROWSER_STOP, 0, ID_APP_ABOUT}));
    QCOMPARE(frame()->CommandAction(ID_BROWSER_REFRESH)->toolTip(), QStringLiteral("刷新"));
    QCOMPARE(frame()->CommandAction(ID_BROWSER_REFRESH)->statusTip(), QStringLiteral("刷新页面。"));
}

// Closing and opening windows against the command states and the frame references.
void TestMainFrame::windowEvents() {
    testsupport::MessageBoxRecorder boxes;

    // Close the launch window: the browser command comes back.
    closeFrame(frame()->GetActiveFrame());
    QCOMPARE(childCount(), 0);
    QVERIFY(enabled(ID_OPEN_BROWSER));
    QVERIFY(enabled(ID_OPEN_IRC));
    QCOMPARE(frame()->windowTitle(), kAppTitle);

    // Open the browser by command: captioned like the launch window, command off again.
    frame()->OnCommand(ID_OPEN_BROWSER);
    QCOMPARE(childCount(), 1);
    QVERIFY(frame()->m_pBrowserFrame);
    QCOMPARE(frame()->m_pBrowserFrame->windowTitle(), kDocTitle);
    QVERIFY(qobject_cast<CORNEXView*>(frame()->m_pBrowserFrame->GetActiveView()));
    QVERIFY(!enabled(ID_OPEN_BROWSER));
    // Only the launch window carries the document title into the caption.
    QCOMPARE(frame()->windowTitle(), kAppTitle);

    // Open the server window: its command is off while it exists, even unconnected.
    frame()->OnCommand(ID_OPEN_IRC);
    QVERIFY(frame()->m_pServerFrame);
    QCOMPARE(frame()->m_pServerFrame->windowTitle(), QStringLiteral("ORNEX for IRC"));
    QVERIFY(qobject_cast<CIRCView*>(frame()->m_pServerFrame->GetActiveView()));
    QVERIFY(!enabled(ID_OPEN_IRC));
    QVERIFY(!frame()->Irc()->IsConnected());
    // The connect dialog may be showing; dismiss whatever dialog is open.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<QDialog*>(w); dlg && dlg->isVisible())
            dlg->reject();

    closeFrame(frame()->m_pServerFrame);
    QVERIFY(!frame()->m_pServerFrame);
    QVERIFY(enabled(ID_OPEN_IRC));

    closeFrame(frame()->m_pBrowserFrame);
    QVERIFY(!frame()->m_pBrowserFrame);
    QVERIFY(enabled(ID_OPEN_BROWSER));
}

void TestMainFrame::indicatorAfterIdle() {
    QVERIFY(testsupport::waitUntil(
        [] { return frame()->PaneText(ID_INDICATOR_IRC) == QStringLiteral("IRC状态：未知"); }));
    // The credit pane never changes.
    QCOMPARE(frame()->PaneText(ID_INDICATOR_CREDIT), LoadResString(ID_INDICATOR_CREDIT));
}

void TestMainFrame::undoKeyDoesNothing() {
    auto* child = new CTheChildFrame();
    auto* view = new PlainView();
    child->setWidget(view);
    frame()->AddChildFrame(child);
    frame()->activateWindow();
    view->edit->setFocus();
    QTest::keyClicks(view->edit, QStringLiteral("abc"));
    QCOMPARE(view->edit->text(), QStringLiteral("abc"));
    QTest::keyClick(view->edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(view->edit->text(), QStringLiteral("abc"));
    closeFrame(child);
}

void TestMainFrame::aboutBoxListIsEmpty() {
    for (int i = 0; i < 2; ++i) {
        bool checked = false;
        QTimer::singleShot(0, [&] {
            auto* dlg = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QStringLiteral("关于 ORNEX"));
            QCOMPARE(dlg->ListBox()->count(), 0);
            checked = true;
            dlg->accept();
        });
        frame()->OnCommand(ID_APP_ABOUT);
        QVERIFY(checked);
    }
}

void TestMainFrame::tileGeometry_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<QList<QPoint>>("tiles");
    QList<QPoint> nine;
    for (int x : {0, 500, 1000})
        for (int y : {0, 104, 208})
            nine << QPoint(x, y);
    QTest::newRow("1200x300 gives nine, column by column") << QSize(1200, 300) << nine;
    QTest::newRow("narrower than the picture")
        << QSize(300, 250) << QList<QPoint>{{0, 0}, {0, 104}, {0, 208}};
    QTest::newRow("width 0 gives none") << QSize(0, 300) << QList<QPoint>{};
    QTest::newRow("height 0 gives none") << QSize(800, 0) << QList<QPoint>{};
    QTest::newRow("exact fit") << QSize(500, 104) << QList<QPoint>{{0, 0}};
}

void TestMainFrame::tileGeometry() {
    QFETCH(QSize, area);
    QFETCH(QList<QPoint>, tiles);
    QList<QPoint> got;
    for (const TilePos& t : TileOrigins(area.width(), area.height(), 500, 104))
        got << QPoint(t.x, t.y);
    QCOMPARE(got, tiles);
}

void TestMainFrame::backgroundLoaded() {
    CMDIClient* client = frame()->MDIClient();
    QVERIFY(client->HasBackground());
    // A picture that cannot be loaded leaves the platform's workspace colour.
    CMDIClient other;
    QVERIFY(!other.SetBackgroundBitmap(4711));
    QVERIFY(!other.HasBackground());
    // The tiled picture shows in the empty workspace: its top-left pixel is the banner's.
    QImage banner(QStringLiteral(":/res/bitmap130.bmp"));
    QVERIFY(!banner.isNull());
    QCOMPARE(banner.size(), QSize(500, 104));
    client->resize(1200, 300);
    QImage shot = client->viewport()->grab().toImage();
    QCOMPARE(shot.pixelColor(510, 110), banner.pixelColor(10, 6));
}

void TestMainFrame::windowMenuArrangesAndRaisesWindows() {
    auto* menu = frame()->findChild<QMenu*>(QStringLiteral("windowMenu"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("窗口(&W)"));
    QCOMPARE(childCount(), 0); // the earlier cases closed theirs
    // Windows as the program opens them: a view in a child frame.
    const auto open = [](const QString& title) {
        auto* window = new CTheChildFrame;
        window->setWidget(new CView);
        window->setWindowTitle(title);
        frame()->AddChildFrame(window);
        return window;
    };
    CTheChildFrame* launch = open(QStringLiteral("ORNEX for IRC - 127.0.0.1:6667"));
    CTheChildFrame* other = open(QStringLiteral("ORNEX for IRC - #c"));
    const QSize opened = launch->size();
    QVERIFY(opened.width() >= 320 && opened.height() >= 240);
    frame()->MDIClient()->setActiveSubWindow(other);
    QCOMPARE(frame()->MDIClient()->activeSubWindow(), other);

    emit menu->aboutToShow();
    const QList<QAction*> items = menu->actions();
    QCOMPARE(items.size(), 5);
    QCOMPARE(items[0]->text(), QStringLiteral("层叠(&C)"));
    QCOMPARE(items[1]->text(), QStringLiteral("平铺(&T)"));
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3]->text(), QStringLiteral("&1 ") + launch->windowTitle());
    QCOMPARE(items[4]->text(), QStringLiteral("&2 ORNEX for IRC - #c"));
    QVERIFY(!items[3]->isChecked());
    QVERIFY(items[4]->isChecked());

    // Tiling lays the two side by side; choosing a window makes it the active one.
    items[1]->trigger();
    QVERIFY(!launch->geometry().intersects(other->geometry()));
    // Cascading gives each window the size it opened at, each a title bar below the last.
    items[0]->trigger();
    QCOMPARE(launch->size(), opened);
    QCOMPARE(other->size(), opened);
    QVERIFY(other->y() > launch->y());
    items[3]->trigger();
    QCOMPARE(frame()->MDIClient()->activeSubWindow(), launch);

    delete other;
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 4);
    // "&" in a title is shown, not taken for a shortcut mark ("&local" is a channel name).
    CTheChildFrame* local = open(QStringLiteral("ORNEX for IRC - &local & co"));
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 5);
    QCOMPARE(menu->actions()[4]->text(), QStringLiteral("&2 ORNEX for IRC - &&local && co"));
    delete local;
    delete launch;
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), 2);
    QVERIFY(!menu->actions()[0]->isEnabled());
}

ORNEX_GUI_TEST_MAIN(TestMainFrame)
#include "tst_mainframe.moc"
