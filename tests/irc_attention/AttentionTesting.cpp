/*
 * Reads window state for the suites through the frame's own menu and commands, taking a fresh
 * reading on each call so that tests can poll until an entry or member appears.
 */
#include "AttentionTesting.h"

#include "CMainFrame.h"
#include "ProgramWindows.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace attentiontest {

QStringList windowMenuEntries() {
    auto* menu = testsupport::frame()->menuBar()->findChild<QMenu*>(QStringLiteral("windowMenu"));
    if (!menu)
        return {};
    // Emitted by hand, this runs the slots connected to the menu's opening without a popup that
    // would block the test.
    emit menu->aboutToShow();
    QStringList entries;
    bool windows = false; // the window entries follow the separator
    for (QAction* item : menu->actions()) {
        if (item->isSeparator())
            windows = true;
        else if (windows)
            entries << item->text();
    }
    // The texts are copied by now, so slots that change the menu here cannot alter the result.
    emit menu->aboutToHide();
    return entries;
}

QString windowMenuEntry(const QString& title) {
    // The title as a word of its own: "#a" must not find "#ab".
    const QRegularExpression word(
        QStringLiteral("(^|\\s)%1(\\s|$)").arg(QRegularExpression::escape(title)));
    for (const QString& entry : windowMenuEntries()) {
        if (word.match(entry).hasMatch())
            return entry;
    }
    return {};
}

bool hasMember(const CIRCRView* window, const QString& nick) {
    for (const QString& member : testsupport::members(window)) {
        // Drops one leading character at most: "@bob" matches "bob", and case must agree.
        if (member == nick || member.mid(1) == nick)
            return true;
    }
    return false;
}

QAction* settingsItem(int id) {
    return testsupport::frame()->CommandAction(id);
}

} // namespace attentiontest
