// What every window below the application sees of the main window: the workspace with its
// active child, the opening of child windows, the command states, and the small shared
// state by which the windows find each other. The application's main frame derives from it.
#pragma once

#include "CTheChildFrame.h"
#include "CView.h"
#include "CmdUI.h"
#include "Strings.h"

#include <QIcon>
#include <QMainWindow>

class QAction;
class QMdiArea;

namespace platform {

class CMDIFrameWnd : public QMainWindow, public CCmdTarget {
    Q_OBJECT
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    // Shared state. Written and read on the UI thread only; views clear what refers to
    // them when they go.
    CTheChildFrame* m_pBrowserFrame = nullptr;
    CTheChildFrame* m_pServerFrame = nullptr;
    CTheChildFrame* m_pChannelFrame = nullptr;
    bool m_bCanOpenBrowser = false; // the launch window is open
    bool m_bCanOpenIRC = true;

    // The workspace (null before it is made) and its active child frame and view (null when
    // there is none).
    QMdiArea* Workspace() const { return m_pWorkspace; }
    CTheChildFrame* GetActiveFrame() const;
    CView* GetActiveView() const;

    // Adds frame to the workspace at a comfortable size, cascaded, shown and active.
    void AddChildFrame(CTheChildFrame* frame);
    // Opens a new child frame with a new V for resource id (title and icon). member is set to
    // it before the view's first update, which may close the window again.
    template <class V> void OpenChild(CTheChildFrame*& member, int resourceId);

    // Something a command state depends on has changed: the commands and panes are updated
    // once the current event is done (several changes in one event give one update).
    void StateChanged();
    // Updates every command and pane now.
    virtual void UpdateCommandUI() = 0;
    // The action of command id (null when there is none).
    virtual QAction* CommandAction(int id) const = 0;

protected:
    // Made by the derived frame; owned by it as a Qt child.
    void SetWorkspace(QMdiArea* workspace) { m_pWorkspace = workspace; }

private:
    QMdiArea* m_pWorkspace = nullptr;
    bool m_bUpdatePending = false;
};

template <class V> void CMDIFrameWnd::OpenChild(CTheChildFrame*& member, int resourceId) {
    auto* frame = new CTheChildFrame();
    member = frame;
    auto* view = new V();
    frame->setWidget(view);
    frame->setWindowTitle(LoadResString(resourceId));
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icon%1.png").arg(resourceId)));
    AddChildFrame(frame);
    view->OnInitialUpdate();
}

} // namespace platform

// The application's main window (null before it exists and after it has gone).
platform::CMDIFrameWnd* AfxGetMainWnd();
