// Child frames: CTheChildFrame for the windows the main frame opens by command, CChildFrame
// for the launch window that the document template opens.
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
};

class CORNEXDoc;

class CChildFrame : public CTheChildFrame {
    Q_OBJECT
public:
    explicit CChildFrame(CORNEXDoc* document, QWidget* parent = nullptr);
    CORNEXDoc* GetDocument() const { return m_pDocument; }

private:
    CORNEXDoc* m_pDocument; // owned by this frame as a Qt child
};
