#include "CMDIFrameWnd.h"

#include <QMdiArea>
#include <QPointer>
#include <QStyle>

namespace {

QPointer<platform::CMDIFrameWnd> g_mainWnd;

} // namespace

platform::CMDIFrameWnd* AfxGetMainWnd() {
    return g_mainWnd.data();
}

namespace platform {

CMDIFrameWnd::CMDIFrameWnd() {
    g_mainWnd = this;
}

CMDIFrameWnd::~CMDIFrameWnd() {
    g_mainWnd = nullptr;
}

CTheChildFrame* CMDIFrameWnd::GetActiveFrame() const {
    if (!m_pWorkspace)
        return nullptr;
    // The current sub-window stays current while the program is in the background.
    return qobject_cast<CTheChildFrame*>(m_pWorkspace->currentSubWindow());
}

CView* CMDIFrameWnd::GetActiveView() const {
    CTheChildFrame* frame = GetActiveFrame();
    return frame ? frame->GetActiveView() : nullptr;
}

void CMDIFrameWnd::AddChildFrame(CTheChildFrame* frame) {
    m_pWorkspace->addSubWindow(frame);
    frame->resize(frame->sizeHint());
    // Cascade: each new window a title bar's height down and right of the previous one.
    const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    const int index = (m_pWorkspace->subWindowList().size() - 1) % 8;
    frame->move(index * step, index * step);
    frame->show();
    m_pWorkspace->setActiveSubWindow(frame);
}

void CMDIFrameWnd::StateChanged() {
    if (m_bUpdatePending)
        return;
    m_bUpdatePending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_bUpdatePending = false;
            UpdateCommandUI();
        },
        Qt::QueuedConnection);
}

} // namespace platform
