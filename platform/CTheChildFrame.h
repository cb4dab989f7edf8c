// The child frame of every window the main frame opens: a workspace window holding one view.
#pragma once

#include "CmdUI.h"

#include <QMdiSubWindow>

class CView;

class CTheChildFrame : public QMdiSubWindow, public platform::CCmdTarget {
    Q_OBJECT
public:
    explicit CTheChildFrame(QWidget* parent = nullptr);

    // The view that fills this frame; null before it is set and once it has gone.
    CView* GetActiveView() const;

    // The size a window opens at and is given when the windows are cascaded.
    QSize sizeHint() const override;
};
