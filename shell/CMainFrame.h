// The multiple-document main window: menu, toolbar, status panes and the workspace. The
// shared state by which the views find each other is in its base; the IRC side is the
// router it owns.
#pragma once

#include "CMDIFrameWnd.h"
#include "IrcRouter.h"

#include <QHash>

class Attention;
class ChatLog;
class CMDIClient;
class QAction;
class QLabel;
class QToolBar;

class CMainFrame : public platform::CMDIFrameWnd {
    Q_OBJECT
public:
    CMainFrame();
    ~CMainFrame() override;

    // Builds menu, toolbar, status bar and workspace; false when a bar cannot be made.
    bool LoadFrame(int resourceId);

    // Window management.
    void OnOpenBrowser();
    void OnOpenIRC();
    void OnUpdateOpenBrowser(platform::CCmdUI* ui);
    void OnUpdateOpenIRC(platform::CCmdUI* ui);
    void OnUpdateIndicatorIRC(platform::CCmdUI* ui);

    // The IRC side: the server window's connection and the windows that follow it (owned,
    // never null).
    IrcRouter* Irc() const { return m_pIrc; }

    CMDIClient* MDIClient() const { return m_wndMDIClient; }
    // Unread counts and marks of the windows, and the chat log (owned, never null once the
    // frame is loaded).
    Attention* WindowAttention() const { return m_attention; }
    ChatLog* Log() const { return m_chatLog; }

    // The settings menu.
    void OnToggleLogs();
    void OnToggleNotifications();
    void OnOpenLogFolder();
    void OnUpdateSettings(platform::CCmdUI* ui);

    // Command routing: active view, its frame, this frame, the application.
    platform::CmdRoute CurrentRoute() const;
    void OnCommand(int id);
    // Runs the update routing for every command and pane now (after every command and on
    // every state change).
    void UpdateCommandUI() override;
    QAction* CommandAction(int id) const override { return m_actions.value(id); }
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
    // After a dialog of this window closed: makes this window the active one again when no
    // other window of the program is.
    void TakeBackActivation();
    QAction* MakeAction(int id); // its text is the menu item's, if it has one

    CMDIClient* m_wndMDIClient = nullptr; // owned by this window (Qt parent)
    IrcRouter* m_pIrc = nullptr;          // owned by this window (Qt parent)
    Attention* m_attention = nullptr;     // owned by the workspace (Qt parent)
    ChatLog* m_chatLog = nullptr;         // owned by this window (Qt parent)
    QToolBar* m_wndToolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    QHash<int, QAction*> m_actions;
    QHash<int, QLabel*> m_panes;
};

// The application's main window (null before it exists and after it has gone).
CMainFrame* AfxGetMainFrame();
