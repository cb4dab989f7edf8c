// Where the main window was and how its windows were last arranged, kept in the user's
// settings under "window/" and restored at the next start. Every key of "window/" is read and
// written here; a missing or damaged value reads as "nothing kept".
#pragma once

#include <QByteArray>

class QMdiArea;

class WindowPlacement {
public:
    // "层叠" or "平铺", as last chosen from the 窗口 menu.
    enum class Arrangement { None, Cascade, Tile };

    // QMainWindow::saveGeometry()'s bytes; empty when none were kept.
    static QByteArray MainWindowGeometry();
    static void SetMainWindowGeometry(const QByteArray& geometry);

    static Arrangement LastArrangement();
    static void SetLastArrangement(Arrangement arrangement);
    // Arranges workspace's windows the way last chosen, if any was.
    static void ApplyLastArrangement(QMdiArea* workspace);
};
