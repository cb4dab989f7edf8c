// A plain-text view whose links are clickable and whose copy is plain text: the base of the
// IRC windows' panes and of the channel topic field. A link is an anchor in the character
// format (a web or IRC address, or a channel name); a click on one, not a drag over it, emits
// LinkActivated, and the pointer is a hand while over one. Whether the text can be edited is
// the owner's choice (the server window's pane can be typed into).
#pragma once

#include <QPlainTextEdit>

class QMimeData;

class LinkTextView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LinkTextView(QWidget* parent = nullptr);

    // The link under a point of the viewport: its address or channel, empty when none.
    QString AnchorAt(const QPoint& point) const;

signals:
    // A link was clicked: a web or IRC address, or a channel name.
    void LinkActivated(const QString& link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    QPoint m_pressedAt;
    bool m_bPressedOnLink = false;
};
