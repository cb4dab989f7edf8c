#include "LinkTextView.h"

#include <QApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextLayout>

LinkTextView::LinkTextView(QWidget* parent) : QPlainTextEdit(parent) {
    // Moves without a button pressed come too, so the pointer shows a link as it passes over.
    setMouseTracking(true);
}

QString LinkTextView::AnchorAt(const QPoint& point) const {
    const QTextBlock block = cursorForPosition(point).block();
    const QTextLayout* layout = block.layout();
    if (!block.isValid() || !layout)
        return {};
    const QPointF inBlock =
        QPointF(point) - blockBoundingGeometry(block).translated(contentOffset()).topLeft();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (inBlock.y() < line.y() || inBlock.y() >= line.y() + line.height())
            continue;
        // Past the end of the line's text is no link, though the nearest character may be.
        if (inBlock.x() < line.x() || inBlock.x() >= line.x() + line.naturalTextWidth())
            return {};
        const int position = line.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int begin = fragment.position() - block.position();
            if (position >= begin && position < begin + fragment.length())
                return fragment.charFormat().isAnchor() ? fragment.charFormat().anchorHref()
                                                        : QString();
        }
        return {};
    }
    return {};
}

void LinkTextView::mousePressEvent(QMouseEvent* event) {
    m_pressedAt = event->position().toPoint();
    m_bPressedOnLink = event->button() == Qt::LeftButton && !AnchorAt(m_pressedAt).isEmpty();
    QPlainTextEdit::mousePressEvent(event);
}

void LinkTextView::mouseMoveEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseMoveEvent(event);
    const bool overLink = !AnchorAt(event->position().toPoint()).isEmpty();
    viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void LinkTextView::mouseReleaseEvent(QMouseEvent* event) {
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

QMimeData* LinkTextView::createMimeDataFromSelection() const {
    // Plain text only: the formats and links stay in the view.
    auto* data = new QMimeData();
    data->setText(textCursor().selection().toPlainText());
    return data;
}
