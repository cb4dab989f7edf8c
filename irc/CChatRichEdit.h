// The output pane of the IRC windows. Remote text goes in as plain text only.
//
// Text is appended at the end and shown in batches: while a PaneBatch is alive (the
// dispatcher holds one for each slice of received lines) appended text waits, and when the
// batch ends every pane writes what waits in one edit, with one layout and one scroll, at
// most once per ornex::limits::kPaneWriteInterval and at most kPaneWriteLines lines at a time
// (laying out lines is what a pane spends its time on). Text appended outside a batch (the
// user's own line, the bot's answer) is written at once, or behind a flood in its turn after
// what waits, a part per write. A pane keeps its last LineLimit()
// lines; the oldest go first, and of the lines waiting no more than LineLimit() are kept: the
// older ones could only be written to be pushed out again.
//
// Each line is read when it is written: its formatting codes shown as character formats (or
// only taken out, as the user chooses), its links made clickable (LinkActivated), the own
// nick in bold (PaneMarkup); with time stamps on, each line begins with the time it came.
// What is copied from the pane is its plain text (LinkTextView).
#pragma once

#include "LinkTextView.h"
#include "PaneMarkup.h"

#include <QColor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class FindBar;
class QScrollBar;

class CChatRichEdit : public LinkTextView {
    Q_OBJECT
public:
    explicit CChatRichEdit(QWidget* parent = nullptr);
    ~CChatRichEdit() override;

    // Lines the pane keeps; 0 keeps all of them.
    void SetLineLimit(int lines);
    int LineLimit() const { return m_lineLimit; }

    // Appends decoded text at the end, as plain text, in color (an invalid color: the pane's
    // own). CR LF, LF and a lone CR each end a line; a text without a line end is continued
    // by the next. The user's cursor and selection stay; a pane scrolled to its end follows
    // the new text, a pane the user has scrolled up stays where it is.
    void AppendPlain(QString text, const QColor& color = QColor());
    // The same, with markup for the text's lines (what shows formatting is the user's
    // setting, not markup's).
    void AppendPlain(QString text, const QColor& color, const PaneMarkup& markup);

    // Where time stamps take the time of a line being appended; unset: the current time.
    void SetTimeSource(std::function<QDateTime()> source) { m_timeSource = std::move(source); }

    // The find bar over the pane, shown and given the focus.
    void ShowFindBar();
    FindBar* GetFindBar() const;

    // Writes all the text that waits.
    void Flush();
    // At the end of a batch: writes the oldest part of what waits now, or once the write
    // interval since the last write has passed; the rest follows a part per interval.
    void FlushWhenDue();

    // Whether the text, with what waits, is empty or ends with a line end.
    bool EndsWithLineEnd() const;
    // Lines waiting to be written: never more than the line limit.
    int PendingLines() const { return m_pendingLines; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Run {
        QString text;
        QColor color;
        std::shared_ptr<const PaneMarkup> markup;
    };
    void Append(QString text, const QColor& color, const PaneMarkup& markup);
    // text with "[HH:MM] " at the start of each of its lines.
    QString Stamped(const QString& text) const;
    // Drops the oldest waiting lines past the line limit: writing them would only push them
    // out again.
    void DropPendingPastLimit();
    bool EndsWithLineEndInDocument() const;
    // How long after a write the next one may come: longer while the pane drops lines.
    qint64 WriteInterval() const;
    void WriteDue();
    // Writes what waits up to its maxLines-th line end (0: all of it) in one edit.
    void Write(int maxLines);
    // Moves the scroll bar without taking it for the user's scrolling.
    void ScrollTo(QScrollBar* bar, int value);

    std::deque<Run> m_pending;         // each run holds at most one line end, at its end
    int m_pendingLines = 0;            // line ends waiting, at most the line limit
    bool m_breakFirst = false;         // the next write first ends the document's unfinished line
    bool m_bDroppedSinceWrite = false; // waiting lines were dropped: the pane is flooded
    int m_lineLimit = 0;
    QElapsedTimer m_sinceWrite;
    QTimer m_writeTimer;
    // Whether the pane shows its end and keeps showing it: set by where the user scrolls to,
    // kept through new text and through resizes that wrap the lines anew.
    bool m_bFollowEnd = true;
    bool m_bScrolling = false; // the pane itself is moving the scroll bar

    std::shared_ptr<const PaneMarkup> m_markup; // the markup of the newest run
    std::function<QDateTime()> m_timeSource;
    mutable qint64 m_stampMinute = -1; // the minute m_stamp was made for
    mutable QString m_stamp;
    QPointer<FindBar> m_findBar;
};

// While one is alive, text appended to any pane waits; when the outermost ends, every pane
// with waiting text writes it. UI thread only.
class PaneBatch {
public:
    PaneBatch();
    ~PaneBatch();
    PaneBatch(const PaneBatch&) = delete;
    PaneBatch& operator=(const PaneBatch&) = delete;

    static bool Active();
    // A pane with waiting text, written when the batch ends.
    static void Enlist(CChatRichEdit* pane);
    static void Withdraw(CChatRichEdit* pane);
};

// Line ends of a decoded text as the pane keeps them: CR LF and a lone CR become "\n".
QString PaneLineEnds(QString text);
