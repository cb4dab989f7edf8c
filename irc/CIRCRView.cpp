#include "CIRCRView.h"

CIRCRView::CIRCRView(QWidget* parent) : CView(parent) {}
