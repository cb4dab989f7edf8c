#include "CORNEXView.h"

#include "CMainFrame.h"

CORNEXView::CORNEXView(QWidget* parent) : CView(parent) {}

CORNEXView::~CORNEXView() {
    // A closed browser window lets the command open a new one.
    if (CMainFrame* frame = AfxGetMainFrame()) {
        frame->m_bCanOpenBrowser = true;
        frame->m_pBrowserFrame = nullptr;
    }
}
