// Base of the program's views: a widget inside a child frame that takes part in command
// routing and receives private window messages.
#pragma once

#include "CmdUI.h"
#include "WindowMessages.h"

#include <QWidget>

class CView : public QWidget, public platform::CCmdTarget, public platform::CMessageWnd {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr) : QWidget(parent), platform::CMessageWnd(this) {}

    // Called once by the opener after the view and its frame exist.
    virtual void OnInitialUpdate() {}

    void OnWindowMessage(unsigned message, const platform::MsgParam& param) override {
        (void)message, (void)param;
    }
};
