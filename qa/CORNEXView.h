// The browser view: the web view with the question line along its bottom edge.
#pragma once

#include "CView.h"

class CORNEXView : public CView {
    Q_OBJECT
public:
    explicit CORNEXView(QWidget* parent = nullptr);
    ~CORNEXView() override;
};
