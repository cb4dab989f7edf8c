#include "CORNEXView.h"

#include "CAnswerPage.h"
#include "CMDIFrameWnd.h"
#include "CSavedPageGuard.h"
#include "DataPaths.h"
#include "InstanceFolder.h"
#include "MessageBoxes.h"
#include "Resource.h"
#include "ServiceBox.h"
#include "Strings.h"
#include "core/Codec.h"
#include "core/Limits.h"
#include "qa/core/QaMessages.h"
#include "qa/core/QaSettings.h"
#include "qa/core/QueryEncoding.h"
#include "qa/core/QuestionRequest.h"
#include "qa/core/ServiceEndpoint.h"

#include <QAction>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <algorithm>

namespace {

const platform::CommandMap<CORNEXView>& MessageMap() {
    using Map = platform::CommandMap<CORNEXView>;
    static const Map map = {
        Map::OnCommand(ID_BROWSER_STOP, &CORNEXView::OnBrowserStop),
        Map::OnCommand(ID_BROWSER_REFRESH, &CORNEXView::OnBrowserRefresh),
        Map::OnCommand(ID_BROWSER_HOME, &CORNEXView::OnInitialUpdate),
        Map::OnCommand(ID_BROWSER_FORWARD, &CORNEXView::OnBrowserForward),
        Map::OnCommand(ID_BROWSER_BACK, &CORNEXView::OnBrowserBack),
        Map::OnUpdateRange(ID_BROWSER_FORWARD, ID_BROWSER_REFRESH,
                           &CORNEXView::OnUpdateBrowserCommand),
        Map::OnCommand(IDOK, &CORNEXView::OnAskQuestion),
        Map::OnUpdate(ID_INDICATOR_QA, &CORNEXView::OnUpdateQAStatus),
    };
    return map;
}

// The commands of the browser's popup, in the order of the main menu's popup of that name.
constexpr int kPopupItems[] = {ID_BROWSER_HOME, ID_BROWSER_REFRESH, ID_BROWSER_FORWARD,
                               ID_BROWSER_BACK, ID_BROWSER_STOP};

// The input line lies over the bottom strip: 17 pixels in from the left edge, 34 short of
// the right edge, 20 pixels high.
constexpr int kInputLeft = 17;
constexpr int kInputRightGap = 34;
constexpr int kInputHeight = 20;

bool IsRightButtonClick(const QEvent* event) {
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    return static_cast<const QMouseEvent*>(event)->button() == Qt::RightButton;
}

// The window's copies of its answers go to a folder in the program's own folder; none
// without one.
QString HistoryTemplate() {
    const QString own = platform::InstanceFolder::Path();
    return own.isEmpty() ? QString() : QDir(own).filePath(QStringLiteral("history-XXXXXX"));
}

void UpdateStatus() {
    // The panes follow a state change at once, not only at the next idle update.
    if (platform::CMDIFrameWnd* frame = AfxGetMainWnd())
        frame->UpdateCommandUI();
}

} // namespace

CORNEXView::CORNEXView(QWidget* parent)
    : CView(parent), m_wndInput(this),
      m_history(HistoryTemplate(), ornex::limits::kAnswerPagesKept) {
    m_wndInput.SetMode(INPUT_MODE_BROWSER);
    m_wndInput.setObjectName(QStringLiteral("input1"));
    m_wndInput.setAccessibleName(LoadResString(IDS_NAME_QUESTION));

    // A private, off-the-record profile: the view keeps no cache or cookies on disk. Its
    // pages are inert: answer pages are remote content shown from a local file, and neither
    // they nor the home page need script. The guard refuses every request outside the data
    // folder and the program's own folder.
    m_pProfile = new QWebEngineProfile(this);
    m_pProfile->setUrlRequestInterceptor(new CSavedPageGuard(platform::PageFolders(), m_pProfile));
    QWebEngineSettings* settings = m_pProfile->settings();
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);

    m_pBrowser = new QWebEngineView(this);
    m_pBrowser->setPage(new CAnswerPage(m_pProfile, m_pBrowser));
    m_pBrowser->setAccessibleName(LoadResString(IDS_NAME_ANSWER));
    // The web view's own menu is replaced by the popup of this view.
    m_pBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    m_wndInput.setContextMenuPolicy(Qt::NoContextMenu);
    m_wndInput.raise();

    // The right button shows the popup wherever it is pressed, so the view watches the web
    // view (whose render widget comes and goes with its pages) and the input line.
    Watch(m_pBrowser);
    Watch(&m_wndInput);

    // Enter in the input line is the view's command 1.
    connect(&m_wndInput, &CInputEdit::LineSubmitted, this,
            [this] { OnCmdMsg(IDOK, platform::CmdCall::Run, nullptr); });
}

CORNEXView::~CORNEXView() {
    // The page must go before its profile.
    delete m_pBrowser;
    m_pBrowser = nullptr;

    // A closed browser window lets the command open a new one.
    if (platform::CMDIFrameWnd* frame = AfxGetMainWnd()) {
        frame->m_bCanOpenBrowser = true;
        frame->m_pBrowserFrame = nullptr;
        frame->StateChanged();
    }
}

bool CORNEXView::OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) {
    return MessageMap().Dispatch(this, id, call, ui);
}

void CORNEXView::Navigate(const QString& filePath) {
    m_pBrowser->setUrl(QUrl::fromLocalFile(filePath));
}

QUrl CORNEXView::AnswerUrl() const {
    return m_strAnswerPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(m_strAnswerPath);
}

void CORNEXView::OnInitialUpdate() {
    Navigate(platform::HomePagePath());
}

void CORNEXView::OnAskQuestion() {
    const QString text = m_wndInput.text();
    if (text.isEmpty())
        return;
    // GBK, as the service has always been asked, unless GBK lacks one of the characters: then
    // UTF-8, which the service reads as such, rather than a "?" in their place.
    const std::string question =
        qa::EncodeQuery(ornex::text::Utf8ToGbkElseUtf8(text.toStdString()));
    QPointer<CORNEXView> self(this);
    // A question that cannot go in one request is not asked; the line keeps it to shorten.
    // Measured with the built-in service's address: the endpoint in use may not be known yet
    // (the local service starting), and the worker still refuses what does not fit its own.
    const qa::QaEndpoint builtIn{qa::QA_SERVICE_HOST, qa::QA_SERVICE_PORT};
    if (!qa::BuildQuestionRequest(question, builtIn, qa::BROWSER_REQUEST_BUFFER)) {
        platform::AfxMessageBox(QString::fromUtf8(qa::QA_MSG_QUESTION_TOO_LONG), this);
        return;
    }
    if (m_bBusy)
        platform::AfxMessageBox(LoadResString(IDS_QA_BUSY), this);
    else
        BeginQuery(question);
    if (self)
        m_wndInput.clear();
}

bool CORNEXView::BeginQuery(std::string question) {
    const QuestionPool::Admission admission = StartBrowserQuery(
        this, BrowserQuery{std::move(question)},
        [this](const BrowserQueryOutcome& outcome) { OnQueryDone(outcome); }, &m_queryTicket);
    if (admission == QuestionPool::Admission::RefusedBusy) {
        // Every worker is taken (by channel questions): the user asks again later.
        platform::AfxMessageBox(LoadResString(IDS_QA_BUSY), this);
        return false;
    }
    m_bBusy = true;
    UpdateStatus();
    return true;
}

void CORNEXView::OnQueryDone(const BrowserQueryOutcome& outcome) {
    if (!outcome.m_strBox.isEmpty()) {
        // The view stays busy while the box shows, as it did while the worker waited for it.
        QPointer<CORNEXView> self(this);
        qa::ShowServiceBox(outcome.m_strBox, this);
        if (!self)
            return;
    }
    if (outcome.m_bPageReady)
        OnPageReady();
    else
        OnQueryFailed();
}

void CORNEXView::OnPageReady() {
    // The view is still busy, so no question of its own is saving over temp.htm while
    // the copy is made.
    const QString tempPage = platform::TempPagePath();
    m_strAnswerPath = m_history.Keep(tempPage);
    if (m_strAnswerPath.isEmpty())
        m_strAnswerPath = tempPage; // no copy: the newest answer is shown, without history
    Navigate(m_strAnswerPath);
    ++m_nAnswersShown;
    m_bBusy = false;
    m_queryTicket = 0;
    UpdateStatus();
}

void CORNEXView::OnQueryFailed() {
    Navigate(platform::HomePagePath());
    m_bBusy = false;
    m_queryTicket = 0;
    UpdateStatus();
}

void CORNEXView::OnBrowserForward() {
    m_pBrowser->forward();
}
void CORNEXView::OnBrowserBack() {
    m_pBrowser->back();
}
void CORNEXView::OnBrowserStop() {
    m_pBrowser->stop();
    if (!m_bBusy)
        return;
    // Its result is never delivered, so nothing replaces the page shown.
    if (QuestionPool* pool = QuestionPool::Instance())
        pool->Cancel(m_queryTicket);
    m_queryTicket = 0;
    m_bBusy = false;
    UpdateStatus();
}
void CORNEXView::OnBrowserRefresh() {
    m_pBrowser->reload();
}

void CORNEXView::OnUpdateBrowserCommand(platform::CCmdUI* ui) {
    platform::CMDIFrameWnd* frame = AfxGetMainWnd();
    ui->Enable(frame && qobject_cast<CORNEXView*>(frame->GetActiveView()) != nullptr);
}

void CORNEXView::OnUpdateQAStatus(platform::CCmdUI* ui) {
    ui->SetText(LoadResString(m_bBusy ? IDS_QA_STATUS_BUSY : ID_INDICATOR_QA));
}

void CORNEXView::ShowPopupMenu(const QPoint& screenPos) {
    auto* menu = new QMenu(LoadResString(IDS_MENU_CONTROL), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    platform::CMDIFrameWnd* frame = AfxGetMainWnd();
    for (const int id : kPopupItems) {
        // The texts are those of the main menu's items.
        QAction* main = frame ? frame->CommandAction(id) : nullptr;
        QAction* action = menu->addAction(main ? main->text() : MenuTextOf(id));
        connect(action, &QAction::triggered, this, [this, id] {
            OnCmdMsg(id, platform::CmdCall::Run, nullptr);
            UpdateStatus();
        });
    }
    menu->popup(screenPos);
}

void CORNEXView::OnContextMenu(const QPoint& screenPos) {
    QPointer<CORNEXView> self(this);
    platform::AfxMessageBox(LoadResString(IDS_QA_POPUP_NOTICE), this);
    if (self)
        ShowPopupMenu(screenPos);
}

void CORNEXView::resizeEvent(QResizeEvent* event) {
    CView::resizeEvent(event);
    OnSize(width(), height());
}

void CORNEXView::OnSize(int cx, int cy) {
    m_wndInput.setGeometry(kInputLeft, cy - kInputHeight,
                           std::max(0, cx - kInputRightGap - kInputLeft), kInputHeight);
    m_pBrowser->setGeometry(0, 0, cx, cy);
}

bool CORNEXView::HandleRightButton(QEvent* event) {
    if (!IsRightButtonClick(event))
        return false;
    ShowPopupMenu(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
    return true;
}

bool CORNEXView::event(QEvent* event) {
    if (HandleRightButton(event))
        return true;
    if (event->type() == QEvent::ContextMenu) {
        OnContextMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return CView::event(event);
}

void CORNEXView::Watch(QObject* object) {
    object->installEventFilter(this);
    for (QObject* child : object->children())
        Watch(child);
}

bool CORNEXView::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ChildAdded:
        Watch(static_cast<QChildEvent*>(event)->child());
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (HandleRightButton(event))
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // The press was taken by the popup; its release goes nowhere either.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
            return true;
        break;
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // A mouse-made request follows a right-button press, which has shown the popup.
        if (menuEvent->reason() != QContextMenuEvent::Mouse)
            OnContextMenu(menuEvent->globalPos());
        return true;
    }
    default:
        break;
    }
    return CView::eventFilter(watched, event);
}
