// Helpers of the attention and chat log suites: the window menu's entries as the user sees
// them when it opens, and the settings menu's items.
#pragma once

#include <QString>
#include <QStringList>

class CIRCRView;
class QAction;

namespace attentiontest {

// The entries of the "窗口" menu, filled as when the user opens it (arrangement items left
// out).
QStringList windowMenuEntries();
// The entry naming title (a channel or nick); empty when there is none.
QString windowMenuEntry(const QString& title);
// nick is in window's member list (with or without a rank symbol before it).
bool hasMember(const CIRCRView* window, const QString& nick);
// The settings menu's item of command id.
QAction* settingsItem(int id);

} // namespace attentiontest
