/*
 * Shows a topic as one unwrapped line without scroll bars. SetTopic rebuilds the document from
 * empty through a MarkedTextWriter, with the palette's colours at the time of the call.
 */
#include "TopicField.h"

#include <QTextCursor>

TopicField::TopicField(QWidget* parent) : LinkTextView(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(1);
}

void TopicField::SetTopic(const QString& topic, const PaneMarkup& markup) {
    clear();
    QTextCursor cursor(document());
    const QPalette colours = palette();
    const PaneColours paneColours{colours.color(QPalette::Text), colours.color(QPalette::Base),
                                  colours.color(QPalette::Link)};
    {
        // The block ends the writer, whose destructor inserts the last gathered run, before the
        // view goes back to the start.
        MarkedTextWriter writer(cursor, paneColours);
        writer.AddLine(topic, QTextCharFormat(), markup);
    }
    // The start of a long topic is what is read first.
    moveCursor(QTextCursor::Start);
}
