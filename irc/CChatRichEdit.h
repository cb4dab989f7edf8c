// The output pane of the IRC windows. Remote text goes in as plain text only.
#pragma once

#include <QColor>
#include <QTextEdit>

#include <string>
#include <string_view>

class CChatRichEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit CChatRichEdit(QWidget* parent = nullptr);

    // Sets the text colour of the selection, or of the insertion point when nothing is
    // selected. Only the colour changes.
    void SetSelectionColor(const QColor& color);

    // Collapses the selection to the end of the text.
    void MoveToEnd();

    // Inserts GBK text at the insertion point, in the insertion point's format. CR LF, LF and a
    // lone CR each end a line of the pane; a text without a line end is continued by the next.
    void ReplaceSel(std::string_view gbkText);
};

// Appends GBK text at the end of a pane with no change of colour (the channel windows).
void AppendText(CChatRichEdit& pane, std::string_view gbkText);

// The pane's text for display: GBK decoded (bad bytes become U+FFFD), line ends as "\n".
QString PaneTextOf(std::string_view gbkText);
