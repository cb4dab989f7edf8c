/*
 * Searches a pane's document for the typed text and selects the match in the pane itself, so the
 * pane's selection is the one record of where a search stands. Typing, Enter, the arrow buttons
 * and the case box all end in Find. Opening and closing are announced through OpenChanged, and
 * Place then fits the bar into the strip over the viewport.
 */
#include "FindBar.h"

#include "Resource.h"
#include "Strings.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextCursor>
#include <QToolButton>

FindBar::FindBar(QPlainTextEdit* pane) : QFrame(pane), m_pane(pane) {
    setObjectName(QStringLiteral("findBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(4);

    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("findText"));
    m_text->setPlaceholderText(LoadResString(IDS_FIND_PLACEHOLDER));
    m_text->setAccessibleName(LoadResString(IDS_FIND_PLACEHOLDER));
    m_text->setClearButtonEnabled(true);
    m_previous = new QToolButton(this);
    m_previous->setObjectName(QStringLiteral("findPrevious"));
    m_previous->setText(LoadResString(IDS_FIND_PREVIOUS));
    m_next = new QToolButton(this);
    m_next->setObjectName(QStringLiteral("findNext"));
    m_next->setText(LoadResString(IDS_FIND_NEXT));
    m_case = new QCheckBox(LoadResString(IDS_FIND_CASE), this);
    m_case->setObjectName(QStringLiteral("findCase"));
    m_notFound = new QLabel(LoadResString(IDS_FIND_NOT_FOUND), this);
    m_notFound->setObjectName(QStringLiteral("findNotFound"));
    m_notFound->setVisible(false);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("findClose"));
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(LoadResString(IDS_NAME_FIND_CLOSE));
    close->setAccessibleName(LoadResString(IDS_NAME_FIND_CLOSE)); // it shows only an icon
    for (QWidget* widget :
         std::initializer_list<QWidget*>{m_text, m_previous, m_next, m_case, m_notFound, close})
        layout->addWidget(widget);

    // Typing looks again from where the found text begins, so the match grows in place.
    connect(m_text, &QLineEdit::textEdited, this, [this] { Find(false, true); });
    // Enter finds the next place, Shift+Enter the one before.
    connect(m_text, &QLineEdit::returnPressed, this,
            [this] { Find(QApplication::keyboardModifiers() & Qt::ShiftModifier, false); });
    connect(m_next, &QToolButton::clicked, this, &FindBar::FindNext);
    connect(m_previous, &QToolButton::clicked, this, &FindBar::FindPrevious);
    // Looks again from the start of the current match, so a match that still fits the new case
    // rule stays selected.
    connect(m_case, &QCheckBox::toggled, this, [this] { Find(false, true); });
    connect(close, &QToolButton::clicked, this, &QWidget::hide);
    pane->installEventFilter(this);
    // A child that was not hidden explicitly would appear together with its parent.
    hide();
}

void FindBar::Open() {
    adjustSize();
    // Announced before Place, which reads the viewport's geometry: room made by a directly
    // connected listener is then already counted.
    emit OpenChanged(true, sizeHint().height());
    Place();
    show();
    raise();
    m_text->setFocus(Qt::ShortcutFocusReason);
    m_text->selectAll();
}

bool FindBar::FindNext() {
    return Find(false, false);
}

bool FindBar::FindPrevious() {
    return Find(true, false);
}

// A search starts from one edge of the pane's selection. With "ab" selected at 10 to 12, typing
// "c" searches from 10 and can grow the match to "abc" at 10 to 13; FindNext keeps the selection,
// and Qt then searches from its end, 12; FindPrevious starts at 10 and looks back.
bool FindBar::Find(bool backward, bool fromSelectionStart) {
    const QString text = m_text->text();
    // Cleared before the test for an empty text, so emptying the field also takes the message
    // away.
    m_notFound->setVisible(false);
    if (text.isEmpty())
        return false;
    QTextDocument::FindFlags flags;
    if (backward)
        flags |= QTextDocument::FindBackward;
    if (m_case->isChecked())
        flags |= QTextDocument::FindCaseSensitively;
    QTextDocument* document = m_pane->document();
    QTextCursor from = m_pane->textCursor();
    if (fromSelectionStart)
        from.setPosition(from.selectionStart());
    else if (backward)
        from.setPosition(from.selectionStart());
    QTextCursor found = document->find(text, from, flags);
    if (found.isNull()) {
        // Round the end (or the start) once.
        QTextCursor wrapped(document);
        // If the text occurs just once, this second search comes back to the same place, which
        // counts as found.
        wrapped.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
        found = document->find(text, wrapped, flags);
    }
    // A miss leaves the pane's selection alone, so the next search starts from the same place.
    if (found.isNull()) {
        m_notFound->setVisible(true);
        return false;
    }
    m_pane->setTextCursor(found);
    m_pane->ensureCursorVisible();
    return true;
}

void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        // Hiding the focused field would otherwise leave Qt to pick the next widget for the focus.
        m_pane->setFocus(Qt::OtherFocusReason);
        return;
    }
    QFrame::keyPressEvent(event);
}

// An explicit hide() makes isHidden() true, while hiding a parent leaves it false, so the room
// over the text is kept until the window is shown again.
void FindBar::hideEvent(QHideEvent* event) {
    // Closed itself, not hidden along with its window.
    if (isHidden())
        emit OpenChanged(false, 0);
    QFrame::hideEvent(event);
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
    // A closed bar needs no placing, as Open does it. The event is only watched and still reaches
    // the pane.
    if (watched == m_pane && event->type() == QEvent::Resize && isVisible())
        Place();
    return QFrame::eventFilter(watched, event);
}

void FindBar::Place() {
    // In the room above the text at its right end, clear of the scroll bar.
    adjustSize();
    const QRect area = m_pane->viewport()->geometry();
    const int width = std::min(sizeHint().width(), area.width());
    const int height = sizeHint().height();
    // The bar is the pane's child, so both rectangles share coordinates. QRect::right() is the
    // last column inside, hence the + 1: a viewport at x 0, 400 wide, has right() 399, and a bar
    // 300 wide starts at 100.
    setGeometry(area.right() + 1 - width, area.top() - height, width, height);
}
