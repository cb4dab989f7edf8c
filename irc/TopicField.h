// The one-line field above a channel window's pane that shows the channel's topic: read-only,
// selectable, its formatting codes read as the panes read them (shown, or only taken out, as
// the user chooses), its links clickable and its copy plain text as in the panes
// (LinkTextView).
#pragma once

#include "LinkTextView.h"
#include "PaneMarkup.h"

class TopicField : public LinkTextView {
    Q_OBJECT
public:
    explicit TopicField(QWidget* parent = nullptr);

    // Replaces what is shown with topic (decoded, its codes kept) read with markup.
    void SetTopic(const QString& topic, const PaneMarkup& markup);
};
