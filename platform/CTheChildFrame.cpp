#include "CTheChildFrame.h"

#include "CView.h"

CTheChildFrame::CTheChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

CView* CTheChildFrame::GetActiveView() const {
    return qobject_cast<CView*>(widget());
}
