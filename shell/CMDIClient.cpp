#include "CMDIClient.h"

#include "TileGeometry.h"

#include <QPaintEvent>
#include <QPainter>

CMDIClient::CMDIClient(QWidget* parent) : QMdiArea(parent) {}

bool CMDIClient::SetBackgroundBitmap(int id) {
    // Drawing waits while the picture changes, so no half-changed workspace shows.
    viewport()->setUpdatesEnabled(false);
    m_pBitmap = std::make_unique<QPixmap>(QStringLiteral(":/res/bitmap%1.bmp").arg(id));
    viewport()->setUpdatesEnabled(true);
    return !m_pBitmap->isNull();
}

void CMDIClient::paintEvent(QPaintEvent* event) {
    if (!HasBackground()) {
        QMdiArea::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    const QRect area = viewport()->rect();
    for (const TilePos& t :
         TileOrigins(area.width(), area.height(), m_pBitmap->width(), m_pBitmap->height()))
        painter.drawPixmap(t.x, t.y, *m_pBitmap);
}

void CMDIClient::resizeEvent(QResizeEvent* event) {
    QMdiArea::resizeEvent(event);
    // Repaint the whole workspace, not just the uncovered strip.
    if (m_pBitmap)
        viewport()->update();
}
