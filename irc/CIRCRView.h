// A channel window's view.
#pragma once

#include "CView.h"

class CIRCRView : public CView {
    Q_OBJECT
public:
    explicit CIRCRView(QWidget* parent = nullptr);
};
