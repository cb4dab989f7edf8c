// The one-line field above a channel window's pane that shows the channel's topic: read-only,
// selectable, its formatting codes read as the panes read them (shown, or only taken out, as
// the user chooses), its links clickable. What is copied from it is its plain text.
#pragma once

#include "PaneMarkup.h"

#include <QPlainTextEdit>

class QMimeData;

class TopicField : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TopicField(QWidget* parent = nullptr);

    // Replaces what is shown with topic (decoded, its codes kept) read with markup.
    void SetTopic(const QString& topic, const PaneMarkup& markup);

signals:
    // A link in the topic was clicked: a web or IRC address, or a channel name.
    void LinkActivated(const QString& link);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    // The link under a point of the viewport, empty when none.
    QString AnchorAt(const QPoint& point) const;

    QPoint m_pressedAt;
    bool m_bPressedOnLink = false;
};
