#include "CIRCView.h"

#include "CMainFrame.h"

CIRCView::CIRCView(QWidget* parent) : CView(parent) {}

CIRCView::~CIRCView() {
    if (CMainFrame* frame = AfxGetMainFrame()) {
        frame->m_bCanOpenIRC = true;
        frame->m_pServerFrame = nullptr;
        frame->m_bIRCConnected = false;
        frame->m_pIRCSocket = nullptr;
    }
}
