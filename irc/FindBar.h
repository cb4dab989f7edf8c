// The find bar of an IRC window's pane: a text, next and previous, case-sensitive or not,
// over the whole scrollback. It sits at the pane's top right corner while it is open, above
// the text (the pane makes room for it: OpenChanged), so no line or match is hidden under it;
// Esc closes it. A search goes round from the end to the start (or back) once.
#pragma once

#include <QFrame>
#include <QTextDocument>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

class FindBar : public QFrame {
    Q_OBJECT
public:
    // A child of pane, closed until Open.
    explicit FindBar(QPlainTextEdit* pane);

    // Shows the bar with its text selected and the focus in it.
    void Open();
    // Selects the next (or previous) place of the text after (before) the pane's selection;
    // false when the text is nowhere in the pane.
    bool FindNext();
    bool FindPrevious();

    QLineEdit* TextField() const { return m_text; }
    QCheckBox* CaseSensitive() const { return m_case; }

signals:
    // The bar was opened (with the height it needs above the text) or closed.
    void OpenChanged(bool open, int height);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    bool Find(bool backward, bool fromSelectionStart);
    void Place();

    QPlainTextEdit* m_pane;
    QLineEdit* m_text;
    QToolButton* m_previous;
    QToolButton* m_next;
    QCheckBox* m_case;
    QLabel* m_notFound;
};
