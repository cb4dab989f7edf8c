// What the program's network tests share: the server window, its pane and the connection
// dialog, driven as a user drives them.
#pragma once

#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "IrcRouter.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace testsupport {

inline QString paneText() {
    CIRCView* view = serverView();
    return view ? view->m_wndOutput->toPlainText() : QString();
}

inline bool ircCommandEnabled() {
    frame()->UpdateCommandUI();
    return frame()->CommandAction(ID_OPEN_IRC)->isEnabled();
}

// Fills in the dialog (the box first, so the port typed is the one used) and confirms it.
inline void confirm(CConnectDlg* dlg, quint16 port, const QString& nick, bool tls = false) {
    dlg->SslCheck()->setChecked(tls);
    dlg->PortEdit()->setText(QString::number(port));
    dlg->NickEdit()->setText(nick);
    dlg->OkButton()->click();
}

// Opens the server window and confirms its dialog; returns the dialog that was confirmed.
inline QPointer<CConnectDlg> openAndConfirm(quint16 port, const QString& nick, bool tls = false) {
    frame()->OnCommand(ID_OPEN_IRC);
    QPointer<CConnectDlg> dlg = waitForDialog();
    if (dlg)
        confirm(dlg, port, nick, tls);
    return dlg;
}

// Connected and welcomed to the end of the message of the day (376, or 422 without one), as
// ngircd and inspircd word it.
inline bool waitForWelcome() {
    return waitUntil([] { return frame()->Irc()->IsConnected(); }) && waitUntil([] {
               const QString text = paneText();
               return text.contains(QStringLiteral("End of MOTD command")) ||
                      text.contains(QStringLiteral("End of message of the day"),
                                    Qt::CaseInsensitive) ||
                      text.contains(QStringLiteral("Message of the day file is missing"));
           });
}

inline void closeServerWindow() {
    QPointer<CTheChildFrame> child = frame()->m_pServerFrame;
    if (!child)
        return;
    if (CIRCView* view = serverView()) {
        if (CConnectDlg* dlg = view->ConnectDialog())
            dlg->CancelButton()->click();
    }
    child->close();
    QVERIFY(waitUntil([&] { return child.isNull(); }));
}

} // namespace testsupport
