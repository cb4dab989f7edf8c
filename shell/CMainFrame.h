// The multiple-document main window: menu, toolbar, status panes, the workspace, and the
// small shared state by which the views find each other.
#pragma once

#include "CmdUI.h"

#include <QHash>
#include <QMainWindow>

#include <string>

class CIRCSocket;
class CMDIClient;
class CTheChildFrame;
class CView;
class QAction;
class QLabel;
class QTimer;
class QToolBar;

class CMainFrame : public QMainWindow, public platform::CCmdTarget {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds menu, toolbar, status bar and workspace; false when a bar cannot be made.
    bool LoadFrame(int resourceId);

    // Shared state. Written and read on the UI thread only; views clear what refers to
    // them when they go.
    CTheChildFrame* m_pBrowserFrame = nullptr;
    CTheChildFrame* m_pServerFrame = nullptr;
    CTheChildFrame* m_pChannelFrame = nullptr;
    bool m_bCanOpenBrowser = false; // the launch window is open
    bool m_bCanOpenIRC = true;
    bool m_bIRCConnected = false;
    CIRCSocket* m_pIRCSocket = nullptr; // not owned: the server view's socket

    // Window management.
    void OnOpenBrowser();
    void OnOpenIRC();
    void OpenChannelWindow();
    void OnUpdateOpenBrowser(platform::CCmdUI* ui);
    void OnUpdateOpenIRC(platform::CCmdUI* ui);
    void OnUpdateIndicatorIRC(platform::CCmdUI* ui);

    // IRC operations; every sender does nothing while m_pIRCSocket is null.
    void JoinChannel(const std::string& channel);
    void SendNames(const std::string& channel);
    void SendChannelText(const std::string& target, const std::string& text);
    static void AppendCRLF(std::string& line);

    // The active child frame and its view (null when there is none).
    CTheChildFrame* GetActiveFrame() const;
    CView* GetActiveView() const;
    CMDIClient* MDIClient() const { return m_wndMDIClient; }
    void AddChildFrame(CTheChildFrame* frame);

    // Command routing: active view, its frame, this frame, the application.
    platform::CmdRoute CurrentRoute() const;
    void OnCommand(int id);
    // Runs the update routing for every command and pane now (also done on idle).
    void UpdateCommandUI();
    QAction* CommandAction(int id) const { return m_actions.value(id); }
    QString PaneText(int id) const;
    QToolBar* ToolBar() const { return m_wndToolBar; }
    // The idle text or the current prompt of pane 0.
    QString MessagePaneText() const;

    bool OnCmdMsg(int id, platform::CmdCall call, platform::CCmdUI* ui) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool OnCreate();
    bool OnCreateClient();
    void BuildMenu();
    bool BuildToolBar();
    bool BuildStatusBar();
    void UpdateCaption();
    void CloseAllChildren();
    QAction* MakeAction(int id, const QString& text);
    template <class V> void OpenChild(CTheChildFrame*& member, int resourceId);

    CMDIClient* m_wndMDIClient = nullptr; // owned by this window (Qt parent)
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, QLabel*> m_panes;
    QTimer* m_idleTimer = nullptr;
};

// The application's main window (null before it exists and after it has gone).
CMainFrame* AfxGetMainFrame();
