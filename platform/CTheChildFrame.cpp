#include "CTheChildFrame.h"

#include "CView.h"

#include <QMdiArea>

CTheChildFrame::CTheChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

CView* CTheChildFrame::GetActiveView() const {
    return qobject_cast<CView*>(widget());
}

namespace {

// Room for a channel's pane, member list and input line, or a readable answer page, in the
// main window's default 1024x740.
constexpr QSize kOpeningSize(760, 520);
// The least a window is given in a small workspace: a few lines and the input line.
constexpr QSize kSmallestSize(320, 240);

} // namespace

QSize CTheChildFrame::sizeHint() const {
    // The views lay out their controls by hand and ask for no size, so the frame names a
    // comfortable one, within the workspace once that is shown.
    QSize size = kOpeningSize;
    if (QMdiArea* workspace = mdiArea(); workspace && workspace->isVisible())
        size = size.boundedTo(workspace->viewport()->size().expandedTo(kSmallestSize));
    return size;
}
