#include "CMainFrame.h"

#include "WindowMenu.h"
#include "WindowPlacement.h"

#include "Attention.h"
#include "CChildFrame.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMDIClient.h"
#include "CORNEXApp.h"
#include "CORNEXDoc.h"
#include "CORNEXView.h"
#include "ChatLog.h"
#include "ChatPreferences.h"
#include "IrcRouter.h"
#include "Resource.h"
#include "Strings.h"
#include "ViewSettings.h"
#include "WindowMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

namespace {

const platform::CommandMap<CMainFrame>& MessageMap() {
    using Map = platform::CommandMap<CMainFrame>;
    static const Map map = {
        Map::OnCommand(ID_OPEN_IRC, &CMainFrame::OnOpenIRC),
        Map::OnCommand(ID_OPEN_BROWSER, &CMainFrame::OnOpenBrowser),
        Map::OnUpdate(ID_OPEN_IRC, &CMainFrame::OnUpdateOpenIRC),
        Map::OnUpdate(ID_OPEN_BROWSER, &CMainFrame::OnUpdateOpenBrowser),
        Map::OnUpdate(ID_INDICATOR_IRC, &CMainFrame::OnUpdateIndicatorIRC),
        Map::OnCommand(ID_SETTINGS_LOGS, &CMainFrame::OnToggleLogs),
        Map::OnCommand(ID_SETTINGS_NOTIFICATIONS, &CMainFrame::OnToggleNotifications),
        Map::OnCommand(ID_OPEN_LOG_FOLDER, &CMainFrame::OnOpenLogFolder),
        Map::OnUpdateRange(ID_SETTINGS_LOGS, ID_OPEN_LOG_FOLDER, &CMainFrame::OnUpdateSettings),
    };
    return map;
}

} // namespace

CMainFrame* AfxGetMainFrame() {
    return qobject_cast<CMainFrame*>(AfxGetMainWnd());
}

CMainFrame::CMainFrame() {
    m_pIrc = new IrcRouter(this);
    // The windows a start brings back are arranged as the user last chose.
    connect(m_pIrc, &IrcRouter::ChannelWindowsOpened, this,
            [this] { WindowPlacement::ApplyLastArrangement(m_wndMDIClient); });
    m_chatLog = new ChatLog(this);
    connect(m_pIrc, &IrcRouter::ChannelWindowOpened, m_chatLog, &ChatLog::Watch);
    resize(1024, 740);
}

CMainFrame::~CMainFrame() {
    // Views update this frame's state while they go, so they go while it still exists.
    CloseAllChildren();
}

bool CMainFrame::LoadFrame(int resourceId) {
    setWindowTitle(LoadResString(resourceId));
    QIcon icon;
    for (int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/res/icon%1-%2.png").arg(resourceId).arg(size));
    setWindowIcon(icon);
    if (!OnCreate() || !OnCreateClient())
        return false;
    // Where the user left it last time; the default size otherwise.
    const QByteArray geometry = WindowPlacement::MainWindowGeometry();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    return true;
}

bool CMainFrame::OnCreate() {
    BuildMenu();
    if (!BuildToolBar() || !BuildStatusBar())
        return false;

    // Ctrl+Z is taken by the frame: it maps to undo, which nothing handles, so it has no
    // effect in any window, edit controls included.
    qApp->installEventFilter(this);
    return true;
}

bool CMainFrame::OnCreateClient() {
    m_wndMDIClient = new CMDIClient(this);
    setCentralWidget(m_wndMDIClient);
    SetWorkspace(m_wndMDIClient);
    m_wndMDIClient->SetBackgroundBitmap(IDB_BACKGROUND); // the frame opens without it too
    // Command states follow the active child: taken up once the activation is done. The rest
    // of what they depend on (windows opened and closed, the connection, a question under
    // way) is pushed by whoever changes it; nothing polls.
    connect(m_wndMDIClient, &QMdiArea::subWindowActivated, this, &CMainFrame::StateChanged);
    m_attention = new Attention(m_wndMDIClient);
    connect(m_pIrc, &IrcRouter::MessageShown, m_attention, &Attention::MessageShown);
    return true;
}

QAction* CMainFrame::MakeAction(int id) {
    QAction* action = m_actions.value(id);
    if (!action) {
        action = new QAction(MenuTextOf(id), this);
        action->setStatusTip(PromptOf(id));
        const QString tip = TooltipOf(id);
        if (!tip.isEmpty())
            action->setToolTip(tip);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_actions.insert(id, action);
    }
    return action;
}

void CMainFrame::BuildMenu() {
    QMenuBar* bar = menuBar();
    QMenu* begin = bar->addMenu(LoadResString(IDS_MENU_BEGIN));
    begin->addAction(MakeAction(ID_OPEN_BROWSER));
    begin->addAction(MakeAction(ID_OPEN_IRC));
    begin->addSeparator();
    begin->addAction(MakeAction(ID_APP_EXIT));

    QMenu* control = bar->addMenu(LoadResString(IDS_MENU_CONTROL));
    control->addAction(MakeAction(ID_BROWSER_HOME));
    control->addAction(MakeAction(ID_BROWSER_REFRESH));
    control->addAction(MakeAction(ID_BROWSER_FORWARD));
    control->addAction(MakeAction(ID_BROWSER_BACK));
    control->addAction(MakeAction(ID_BROWSER_STOP));

    // Preferences, each an item that is checked while it is on.
    QMenu* settings = bar->addMenu(LoadResString(IDS_MENU_SETTINGS));
    settings->setObjectName(QStringLiteral("settingsMenu"));
    const auto addViewSetting = [this, settings](int id, const QString& name, bool on,
                                                 void (*set)(bool)) {
        QAction* action = settings->addAction(MenuTextOf(id));
        action->setObjectName(name);
        action->setCheckable(true);
        action->setChecked(on);
        connect(action, &QAction::toggled, this, [set](bool checked) { set(checked); });
    };
    addViewSetting(ID_VIEW_FORMATTING, QStringLiteral("showFormattingAction"),
                   ViewSettings::ShowFormatting(), &ViewSettings::SetShowFormatting);
    addViewSetting(ID_VIEW_TIMESTAMPS, QStringLiteral("timeStampsAction"),
                   ViewSettings::TimeStamps(), &ViewSettings::SetTimeStamps);
    for (int id : {ID_SETTINGS_LOGS, ID_SETTINGS_NOTIFICATIONS}) {
        QAction* item = MakeAction(id);
        item->setCheckable(true);
        settings->addAction(item);
    }
    m_actions.value(ID_SETTINGS_LOGS)->setChecked(m_chatLog->Enabled());
    m_actions.value(ID_SETTINGS_NOTIFICATIONS)->setChecked(chatprefs::NotificationsEnabled());
    settings->addSeparator();
    settings->addAction(MakeAction(ID_OPEN_LOG_FOLDER));

    QMenu* windows = bar->addMenu(LoadResString(IDS_MENU_WINDOW));
    windows->setObjectName(QStringLiteral("windowMenu"));
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        FillWindowMenu(windows, m_wndMDIClient, m_attention, [this](const QMdiSubWindow* window) {
            return m_pIrc->WindowMenuSuffix(window);
        });
    });
    connect(windows, &QMenu::triggered, this, [](QAction* item) {
        if (item->objectName() == QLatin1String(kCascadeItem))
            WindowPlacement::SetLastArrangement(WindowPlacement::Arrangement::Cascade);
        else if (item->objectName() == QLatin1String(kTileItem))
            WindowPlacement::SetLastArrangement(WindowPlacement::Arrangement::Tile);
    });

    QMenu* help = bar->addMenu(LoadResString(IDS_MENU_HELP));
    help->addAction(MakeAction(ID_APP_ABOUT));

    // Menus ask for their items' state as they open.
    for (QMenu* menu : {begin, control, settings, help})
        connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandUI);

    // The accelerator: Ctrl+Z to undo, which no window handles.
    QAction* undo = MakeAction(ID_EDIT_UNDO);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setShortcutContext(Qt::WindowShortcut);
    addAction(undo);
}

bool CMainFrame::BuildToolBar() {
    QPixmap strip(QStringLiteral(":/res/toolbar%1.png").arg(IDR_MAINFRAME));
    m_wndToolBar = new QToolBar(this);
    m_wndToolBar->setObjectName(QStringLiteral("toolbar128"));
    m_wndToolBar->setMovable(false);
    m_wndToolBar->setFloatable(false);
    m_wndToolBar->setIconSize(QSize(32, 32));
    m_wndToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    m_wndToolBar->toggleViewAction()->setEnabled(false);
    addToolBar(Qt::TopToolBarArea, m_wndToolBar);

    // Button order; 0 is a separator. The strip holds the images in the same order.
    const int buttons[] = {ID_OPEN_BROWSER,    ID_OPEN_IRC,        0,
                           ID_BROWSER_BACK,    ID_BROWSER_FORWARD, ID_BROWSER_HOME,
                           ID_BROWSER_REFRESH, ID_BROWSER_STOP,    0,
                           ID_APP_ABOUT};
    int image = 0;
    for (int id : buttons) {
        if (id == 0) {
            m_wndToolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions.value(id);
        if (!action)
            return false;
        if (!strip.isNull())
            action->setIcon(QIcon(strip.copy(image * 32, 0, 32, 32)));
        ++image;
        m_wndToolBar->addAction(action);
    }
    return true;
}

bool CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setSizeGripEnabled(true);
    m_messagePane = new QLabel(LoadResString(AFX_IDS_IDLEMESSAGE), bar);
    bar->addWidget(m_messagePane, 1);
    // While a prompt shows, the idle text is hidden; it is back when the prompt clears.
    connect(bar, &QStatusBar::messageChanged, this, [this](const QString& message) {
        m_messagePane->setText(message.isEmpty() ? LoadResString(AFX_IDS_IDLEMESSAGE) : message);
    });

    for (int id : {ID_INDICATOR_QA, ID_INDICATOR_IRC, ID_INDICATOR_CREDIT}) {
        const QString text = LoadResString(id);
        if (text.isEmpty())
            return false;
        auto* pane = new QLabel(text, bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setTextFormat(Qt::PlainText);
        // Width fixed once from the initial text; a wider later text is cut at the edge.
        const int margins = 2 * pane->frameWidth() + pane->margin() * 2 + 4;
        pane->setFixedWidth(pane->fontMetrics().horizontalAdvance(text) + margins);
        bar->addPermanentWidget(pane);
        m_panes.insert(id, pane);
    }
    return true;
}

QString CMainFrame::PaneText(int id) const {
    QLabel* pane = m_panes.value(id);
    return pane ? pane->text() : QString();
}

QString CMainFrame::MessagePaneText() const {
    const QString prompt = statusBar()->currentMessage();
    return prompt.isEmpty() ? m_messagePane->text() : prompt;
}

platform::CmdRoute CMainFrame::CurrentRoute() const {
    platform::CmdRoute route;
    CTheChildFrame* frame = GetActiveFrame();
    if (frame) {
        if (CView* view = frame->GetActiveView())
            route.push_back(view);
        route.push_back(frame);
    }
    route.push_back(const_cast<CMainFrame*>(this));
    if (auto* app = CORNEXApp::instance())
        route.push_back(app);
    return route;
}

void CMainFrame::OnCommand(int id) {
    platform::RouteCommand(CurrentRoute(), id);
    UpdateCommandUI();
}

void CMainFrame::UpdateCommandUI() {
    const platform::CmdRoute route = CurrentRoute();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        platform::CCmdUI ui = platform::RouteUpdate(route, it.key());
        if (ui.m_enabled)
            it.value()->setEnabled(*ui.m_enabled);
    }
    for (auto it = m_panes.cbegin(); it != m_panes.cend(); ++it) {
        platform::CCmdUI ui = platform::RouteUpdate(route, it.key());
        if (ui.m_text && it.value()->text() != *ui.m_text)
            it.value()->setText(*ui.m_text);
    }
    UpdateCaption();
}

void CMainFrame::UpdateCaption() {
    QString caption = LoadResString(IDR_MAINFRAME);
    auto* launch = qobject_cast<CChildFrame*>(GetActiveFrame());
    if (launch && launch->GetDocument() && !launch->isMaximized())
        caption += QStringLiteral(" - ") + launch->GetDocument()->GetTitle();
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

bool CMainFrame::OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) {
    return MessageMap().Dispatch(this, id, call, ui);
}

void CMainFrame::OnOpenBrowser() {
    OpenChild<CORNEXView>(m_pBrowserFrame, IDR_ORNEXTYPE);
    if (m_pBrowserFrame)
        m_bCanOpenBrowser = false;
}

void CMainFrame::OnOpenIRC() {
    m_pIrc->OpenServerWindow();
}

void CMainFrame::OnUpdateOpenBrowser(platform::CCmdUI* ui) {
    ui->Enable(m_bCanOpenBrowser);
}

void CMainFrame::OnUpdateOpenIRC(platform::CCmdUI* ui) {
    ui->Enable(m_bCanOpenIRC);
}

void CMainFrame::OnUpdateIndicatorIRC(platform::CCmdUI* ui) {
    m_pIrc->UpdateStatusPane(ui);
}

void CMainFrame::OnToggleLogs() {
    const bool on = m_actions.value(ID_SETTINGS_LOGS)->isChecked();
    chatprefs::SetLogsEnabled(on);
    m_chatLog->SetEnabled(on);
}

void CMainFrame::OnToggleNotifications() {
    const bool on = m_actions.value(ID_SETTINGS_NOTIFICATIONS)->isChecked();
    chatprefs::SetNotificationsEnabled(on);
    if (m_attention)
        m_attention->SetNotificationsEnabled(on);
}

void CMainFrame::OnOpenLogFolder() {
    const QString folder = ChatLog::Folder();
    QDir().mkpath(folder); // there before the first line is logged
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

void CMainFrame::OnUpdateSettings(platform::CCmdUI* ui) {
    ui->Enable(true);
}

void CMainFrame::CloseAllChildren() {
    if (!m_wndMDIClient)
        return;
    // Closed windows leave the workspace's list at once but are deleted later; those go
    // now too, so that no view outlives this frame.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : m_wndMDIClient->findChildren<QMdiSubWindow*>())
        children << child;
    for (const QPointer<QMdiSubWindow>& child : children)
        delete child.data();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    WindowPlacement::SetMainWindowGeometry(saveGeometry());
    CloseAllChildren();
    event->accept();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        // The key first: events also reach here for objects that are being destroyed (a web
        // view hiding in its destructor), which must not be cast.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Z && key->modifiers() == Qt::ControlModifier) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == this) {
                event->accept();
                return true;
            }
        }
    }
    if (event->type() == QEvent::Hide && watched->isWidgetType()) {
        // A dialog of this window has closed: the keys go back here, and so do the window's
        // shortcuts. Window managers do this themselves; without one (a bare X display) the
        // main window got the keys after the connection dialog, but Qt did not take it for
        // active, and no shortcut (Alt+W, Ctrl+F) worked until it was clicked.
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget != this && widget->windowType() == Qt::Dialog && widget->parentWidget() &&
            widget->parentWidget()->window() == this)
            QTimer::singleShot(0, this, &CMainFrame::TakeBackActivation);
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::TakeBackActivation() {
    const QWidget* active = QApplication::activeWindow();
    if ((!active || !active->isVisible()) && isVisible() && !isMinimized())
        activateWindow();
}
