/*
 * Filters one input line's key presses and replaces its text with a recalled line or a completed
 * nick. Submitted lines enter the history through LineSubmitted, and the nicks are asked for
 * afresh at each Tab.
 */
#include "InputComfort.h"

#include "CInputEdit.h"

#include <QKeyEvent>

InputComfort::InputComfort(CInputEdit* input, NickSource nicks)
    : QObject(input), m_pInput(input), m_nicks(std::move(nicks)) {
    input->installEventFilter(this);
    connect(input, &CInputEdit::LineSubmitted, this,
            [this](const QString& line) { m_history.Add(line.toStdString()); });
}

bool InputComfort::eventFilter(QObject* watched, QEvent* event) {
    // Tab is taken before the widget would move the focus on with it.
    if (watched == m_pInput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is let through because keypad arrows carry it; with Shift, Ctrl or Alt
        // held, the key keeps its usual meaning.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return QObject::eventFilter(watched, event);
        switch (key->key()) {
        case Qt::Key_Up:
            Recall(true);
            return true;
        case Qt::Key_Down:
            Recall(false);
            return true;
        case Qt::Key_Tab:
            CompleteNick();
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void InputComfort::Recall(bool older) {
    const std::optional<std::string> line =
        older ? m_history.Up(m_pInput->text().toStdString()) : m_history.Down();
    // With no line to recall, the typed text stays as it is.
    if (line)
        m_pInput->setText(QString::fromStdString(*line));
}

void InputComfort::CompleteNick() {
    const QString text = m_pInput->text();
    // The completion works on UTF-8 bytes; the cursor is counted in them too.
    const std::string bytes = text.toStdString();
    // Qt counts the cursor in UTF-16 units: after "né" it is at 2, which becomes byte 3.
    const std::size_t cursor =
        static_cast<std::size_t>(text.left(m_pInput->cursorPosition()).toUtf8().size());
    const Nicks nicks = m_nicks ? m_nicks() : Nicks();
    const std::optional<irc::Completed> done =
        m_completion.Complete(bytes, cursor, nicks.nicks, nicks.mapping);
    if (!done)
        return;
    const QString completed = QString::fromStdString(done->text);
    m_pInput->setText(completed);
    // Turns the byte cursor back into UTF-16 units. It has to follow setText, which moves the
    // cursor to the end.
    m_pInput->setCursorPosition(static_cast<int>(
        QString::fromUtf8(done->text.data(), static_cast<qsizetype>(done->cursor)).size()));
}
