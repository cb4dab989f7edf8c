#include "WindowMenu.h"

#include "Attention.h"
#include "Resource.h"
#include "Strings.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

void FillWindowMenu(QMenu* menu, QMdiArea* workspace, const Attention* attention,
                    const WindowSuffix& suffix) {
    menu->clear();
    QAction* cascade = menu->addAction(LoadResString(IDS_MENU_CASCADE));
    QAction* tile = menu->addAction(LoadResString(IDS_MENU_TILE));
    // Named so that the main window keeps which arrangement was chosen last.
    cascade->setObjectName(QString::fromLatin1(kCascadeItem));
    tile->setObjectName(QString::fromLatin1(kTileItem));
    const QList<QMdiSubWindow*> windows = workspace->subWindowList();
    cascade->setEnabled(!windows.isEmpty());
    tile->setEnabled(!windows.isEmpty());
    QObject::connect(cascade, &QAction::triggered, workspace, &QMdiArea::cascadeSubWindows);
    QObject::connect(tile, &QAction::triggered, workspace, &QMdiArea::tileSubWindows);
    if (windows.isEmpty())
        return;
    menu->addSeparator();
    for (int i = 0; i < windows.size(); ++i) {
        QMdiSubWindow* window = windows[i];
        const QString name = window->windowTitle() + (suffix ? suffix(window) : QString());
        QString title = attention ? Attention::MarkedTitle(name, attention->MarkOf(window)) : name;
        // A title is shown as it is: "&" in a channel or nick is not a shortcut mark.
        title.replace(u'&', QStringLiteral("&&"));
        // The first nine get a digit to choose them with from the keyboard.
        const QString text = i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title)
                                   : QStringLiteral("%1 %2").arg(i + 1).arg(title);
        QAction* item = menu->addAction(text);
        item->setCheckable(true);
        item->setChecked(window == workspace->activeSubWindow());
        // The window may close while the menu is open.
        QObject::connect(item, &QAction::triggered, workspace,
                         [workspace, target = QPointer<QMdiSubWindow>(window)] {
                             if (target)
                                 workspace->setActiveSubWindow(target);
                         });
    }
}
