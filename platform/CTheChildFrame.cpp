#include "CTheChildFrame.h"

#include "CView.h"

#include <QMdiArea>

CTheChildFrame::CTheChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

CView* CTheChildFrame::GetActiveView() const {
    return qobject_cast<CView*>(widget());
}

QSize CTheChildFrame::sizeHint() const {
    // The views lay out their controls by hand and ask for no size, so the frame names a
    // comfortable one, within the workspace once that is shown.
    QSize size(760, 520);
    if (QMdiArea* workspace = mdiArea(); workspace && workspace->isVisible())
        size = size.boundedTo(workspace->viewport()->size().expandedTo(QSize(320, 240)));
    return size;
}
