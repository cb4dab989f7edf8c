#include "CInputEdit.h"

#include "Gbk.h"

#include <QKeyEvent>

CInputEdit::CInputEdit(QWidget* parent) : QLineEdit(parent) {}

void CInputEdit::SetServerMode(CIRCView* view) {
    m_nMode = INPUT_MODE_SERVER;
    m_pServerView = view;
}

void CInputEdit::SetChannelMode(CIRCRView* view) {
    m_nMode = INPUT_MODE_CHANNEL;
    m_pChannelView = view;
}

void CInputEdit::SetBrowserMode(CORNEXView* view) {
    m_nMode = INPUT_MODE_BROWSER;
    m_pBrowserView = view;
}

void CInputEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        OnChar(13);
    // Every key also takes the plain line edit's path (Enter: returnPressed, which the
    // browser window takes as its ask command).
    QLineEdit::keyPressEvent(event);
}

void CInputEdit::OnChar(unsigned int nChar) {
    if (nChar != 13 || (m_nMode != INPUT_MODE_SERVER && m_nMode != INPUT_MODE_CHANNEL))
        return;
    const std::string line = platform::ToGbk(text());
    HandleInputLine(line);
    clear();
}
