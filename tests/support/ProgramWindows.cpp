/*
 * Drives the program's own windows for the tests, through the main frame and its IRC router.
 * connectProgram() opens the connection dialog, fills it in and waits for the connection;
 * typeJoin() and typeLine() then act on whichever window is active, so a test calls activate()
 * first when it needs another one. Waiting is done with waitUntil() on a condition that looks at
 * the windows again each time.
 */
#include "ProgramWindows.h"

#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMDIClient.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "IrcRouter.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace testsupport {

CMainFrame* frame() {
    return AfxGetMainFrame();
}

// Null while there is no main frame or server frame, or when the frame's active view is of another
// type, so callers can poll it during startup.
CIRCView* serverView() {
    CTheChildFrame* child = frame() ? frame()->m_pServerFrame : nullptr;
    return child ? qobject_cast<CIRCView*>(child->GetActiveView()) : nullptr;
}

CIRCRView* channelWindow(const std::string& channel) {
    return frame()->Irc()->FindChannelWindow(QString::fromStdString(channel));
}

QStringList members(const CIRCRView* window) {
    QStringList names;
    // Testing window in the loop condition makes a null window give an empty list.
    for (int i = 0; window && i < window->m_wndMembers->count(); ++i)
        names << window->m_wndMembers->item(i)->text();
    return names;
}

// Climbs from the view to the MDI child that holds it, and fails for a view outside one. The final
// comparison reports whether the frame now really has this view as its active one.
bool activate(QWidget* view) {
    QWidget* widget = view;
    while (widget && !qobject_cast<QMdiSubWindow*>(widget))
        widget = widget->parentWidget();
    auto* child = qobject_cast<QMdiSubWindow*>(widget);
    if (!child)
        return false;
    frame()->MDIClient()->setActiveSubWindow(child);
    return static_cast<QWidget*>(frame()->GetActiveView()) == view;
}

bool closeAllWindows() {
    // Closing a window can destroy it, or others with it; a QPointer turns null then, so the loops
    // below never touch a deleted window.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* child : frame()->MDIClient()->subWindowList())
        children.append(child);
    for (const QPointer<QMdiSubWindow>& child : children) {
        if (child)
            child->close();
    }
    // Waits for destruction, not just for closing: a window that refuses to close, or is only
    // hidden, makes this false.
    return waitUntil([&] {
        for (const QPointer<QMdiSubWindow>& child : children) {
            if (child)
                return false;
        }
        return true;
    });
}

CConnectDlg* waitForDialog(const QPointer<CConnectDlg>& previous) {
    CConnectDlg* found = nullptr;
    waitUntil([&] {
        CIRCView* view = serverView();
        found = view ? view->ConnectDialog() : nullptr;
        // A dialog that equals previous does not count, so a caller can wait for the next one
        // after a failed attempt. It must also be visible before a test fills it in.
        return found && found != previous.data() && found->isVisible();
    });
    return found;
}

// Writes why only on failure, and it must not be null. Without a value in answerQuestions, the
// check box keeps the state the dialog gave it.
bool connectProgram(quint16 port, const QString& nick, std::optional<bool> answerQuestions,
                    QString* why) {
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = waitForDialog();
    if (!dialog) {
        *why = QStringLiteral("no connection dialog");
        return false;
    }
    // The default server is this machine.
    dialog->PortEdit()->setText(QString::number(port));
    dialog->NickEdit()->setText(nick);
    if (answerQuestions)
        dialog->AnswerCheck()->setChecked(*answerQuestions);
    dialog->OkButton()->click();
    if (!waitUntil([] { return frame()->Irc()->IsConnected(); })) {
        *why = QStringLiteral("the program did not connect to port %1").arg(port);
        return false;
    }
    return true;
}

// True means that the command was typed, not that the channel was joined; the caller waits for the
// window itself.
bool typeJoin(const std::string& channel) {
    // The active window's input line: the server window's, else a channel window's.
    CView* active = frame()->GetActiveView();
    CInputEdit* input = nullptr;
    if (auto* server = qobject_cast<CIRCView*>(active))
        input = server->m_wndInput;
    else if (auto* window = qobject_cast<CIRCRView*>(active))
        input = window->m_wndInput;
    if (!input)
        return false;
    input->setText(QStringLiteral("/join %1").arg(QString::fromStdString(channel)));
    // The Return key sends the text through the input line's own key handling, as a user's would.
    QTest::keyClick(input, Qt::Key_Return);
    return true;
}

// Skips the input line and gives the text straight to the router, with the active channel window
// as its context.
void typeLine(const std::string& line) {
    frame()->Irc()->HandleInputLine(QString::fromStdString(line),
                                    frame()->Irc()->ActiveChannelWindow());
}

} // namespace testsupport
