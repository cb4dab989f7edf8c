#include "TopicField.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

TopicField::TopicField(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::Box);
    setUndoRedoEnabled(false);
    document()->setDocumentMargin(1);
    setMouseTracking(true);
}

void TopicField::SetTopic(const QString& topic, const PaneMarkup& markup) {
    clear();
    QTextCursor cursor(document());
    const QPalette colours = palette();
    const PaneColours paneColours{colours.color(QPalette::Text), colours.color(QPalette::Base),
                                  colours.color(QPalette::Link)};
    {
        MarkedTextWriter writer(cursor, paneColours);
        writer.AddLine(topic, QTextCharFormat(), markup);
    }
    // The start of a long topic is what is read first.
    moveCursor(QTextCursor::Start);
}

QString TopicField::AnchorAt(const QPoint& point) const {
    const QTextBlock block = document()->firstBlock();
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout || layout->lineCount() == 0)
        return {};
    const QPointF inBlock =
        QPointF(point) - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    const QTextLine line = layout->lineAt(0);
    // Past the end of the text is no link, though the nearest character may be.
    if (inBlock.x() < 0 || inBlock.x() >= line.naturalTextWidth() || inBlock.y() < line.y() ||
        inBlock.y() >= line.y() + line.height())
        return {};
    const int at = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
    for (const QTextLayout::FormatRange& range : block.textFormats()) {
        if (at >= range.start && at < range.start + range.length)
            return range.format.isAnchor() ? range.format.anchorHref() : QString();
    }
    return {};
}

void TopicField::mousePressEvent(QMouseEvent* event) {
    m_pressedAt = event->position().toPoint();
    m_bPressedOnLink = event->button() == Qt::LeftButton && !AnchorAt(m_pressedAt).isEmpty();
    QPlainTextEdit::mousePressEvent(event);
}

void TopicField::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    const bool overLink = !AnchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void TopicField::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    // A click, not the end of a selection made by dragging over the link.
    if (event->button() != Qt::LeftButton || !m_bPressedOnLink ||
        (at - m_pressedAt).manhattanLength() >= QApplication::startDragDistance())
        return;
    m_bPressedOnLink = false;
    const QString link = AnchorAt(at);
    if (!link.isEmpty())
        emit LinkActivated(link);
}

QMimeData* TopicField::createMimeDataFromSelection() const {
    // Plain text only: the formats and links stay in the field.
    auto* data = new QMimeData();
    data->setText(textCursor().selection().toPlainText());
    return data;
}
