#include "CChatRichEdit.h"

#include "Gbk.h"

#include <QTextCharFormat>
#include <QTextCursor>

CChatRichEdit::CChatRichEdit(QWidget* parent) : QTextEdit(parent) {
    setAcceptRichText(false); // pasted or dropped text stays plain as well
    setLineWrapMode(QTextEdit::WidgetWidth);
}

void CChatRichEdit::SetSelectionColor(const QColor& color) {
    QTextCharFormat format;
    format.setForeground(color);
    // With a selection this colours it; without one it sets the insertion point's format.
    mergeCurrentCharFormat(format);
}

void CChatRichEdit::MoveToEnd() {
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
}

void CChatRichEdit::ReplaceSel(std::string_view gbkText) {
    QTextCursor cursor = textCursor();
    cursor.insertText(PaneTextOf(gbkText), currentCharFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void AppendText(CChatRichEdit& pane, std::string_view gbkText) {
    pane.MoveToEnd();
    pane.ReplaceSel(gbkText);
}

QString PaneTextOf(std::string_view gbkText) {
    QString text = platform::FromGbk(gbkText);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
