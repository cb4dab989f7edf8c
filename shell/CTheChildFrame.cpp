/*
 * Builds child frames that delete themselves when closed. The launch frame takes its document
 * along, being its Qt parent, and reads its title just once.
 */
#include "CTheChildFrame.h"

#include "CORNEXDoc.h"
#include "CView.h"

CTheChildFrame::CTheChildFrame(QWidget* parent) : QMdiSubWindow(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
}

CView* CTheChildFrame::GetActiveView() const {
    return qobject_cast<CView*>(widget());
}

CChildFrame::CChildFrame(CORNEXDoc* document, QWidget* parent)
    : CTheChildFrame(parent), m_pDocument(document) {
    // The document lives and dies with the launch window.
    document->setParent(this);
    setWindowTitle(document->GetTitle());
}
