// The server window's view: owns the one IRC connection.
#pragma once

#include "CView.h"

class CIRCView : public CView {
    Q_OBJECT
public:
    explicit CIRCView(QWidget* parent = nullptr);
    ~CIRCView() override;
};
