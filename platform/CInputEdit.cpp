#include "CInputEdit.h"

#include <QKeyEvent>
#include <QPointer>

CInputEdit::CInputEdit(QWidget* parent) : QLineEdit(parent) {}

void CInputEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QPointer<CInputEdit> self(this);
        emit LineSubmitted(text());
        if (!self)
            return; // the owner closed its window
    }
    // Every key also takes the plain line edit's path.
    QLineEdit::keyPressEvent(event);
}
