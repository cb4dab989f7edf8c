// Base of the program's views: a widget inside a child frame that takes part in command
// routing.
#pragma once

#include "CmdUI.h"

#include <QWidget>

class CView : public QWidget, public platform::CCmdTarget {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr) : QWidget(parent) {}

    // Called once by the opener after the view and its frame exist.
    virtual void OnInitialUpdate() {}
};
