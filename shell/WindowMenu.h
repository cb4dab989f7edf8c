// The "窗口" menu: arrange the workspace's windows and go to any of them, as the menu of a
// multiple-document program does.
#pragma once

#include <QString>

#include <functional>

class Attention;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

// What an entry adds after a window's title (the network of an IRC window whose channel is
// open on another network too).
using WindowSuffix = std::function<QString(const QMdiSubWindow*)>;

// The object names of the "层叠" and "平铺" items.
inline constexpr char kCascadeItem[] = "cascadeWindows";
inline constexpr char kTileItem[] = "tileWindows";

// Fills menu anew from what is open now: "层叠", "平铺", then one item per open window, the
// active one checked, each with its unread count and mark from attention (when given), and what
// suffix adds. Called each time the menu opens.
void FillWindowMenu(QMenu* menu, QMdiArea* workspace, const Attention* attention = nullptr,
                    const WindowSuffix& suffix = {});
