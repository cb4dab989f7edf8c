// The launch window's child frame, which the document template opens with its document.
#pragma once

#include "CTheChildFrame.h"

class CORNEXDoc;

class CChildFrame : public CTheChildFrame {
    Q_OBJECT
public:
    explicit CChildFrame(CORNEXDoc* document, QWidget* parent = nullptr);
    CORNEXDoc* GetDocument() const { return m_pDocument; }

private:
    CORNEXDoc* m_pDocument; // owned by this frame as a Qt child
};
