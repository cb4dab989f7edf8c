#include "CChildFrame.h"

#include "CORNEXDoc.h"

CChildFrame::CChildFrame(CORNEXDoc* document, QWidget* parent)
    : CTheChildFrame(parent), m_pDocument(document) {
    // The document lives and dies with the launch window.
    document->setParent(this);
    setWindowTitle(document->GetTitle());
}
