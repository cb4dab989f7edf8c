#include "CChatRichEdit.h"

#include "FindBar.h"
#include "ViewSettings.h"
#include "core/Codec.h"
#include "core/Limits.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>

#include <algorithm>

namespace {

int g_batchDepth = 0;
const PaneMarkup kNoMarkup;
std::vector<CChatRichEdit*>& EnlistedPanes() {
    static std::vector<CChatRichEdit*> panes;
    return panes;
}

} // namespace

CChatRichEdit::CChatRichEdit(QWidget* parent) : LinkTextView(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    SetLineLimit(ornex::limits::kPaneLines);
    m_writeTimer.setSingleShot(true);
    connect(&m_writeTimer, &QTimer::timeout, this, &CChatRichEdit::WriteDue);
    QScrollBar* bar = verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
        if (!m_bScrolling)
            m_bFollowEnd = value >= bar->maximum();
    });
}

void CChatRichEdit::resizeEvent(QResizeEvent* event) {
    const bool followEnd = m_bFollowEnd;
    QPlainTextEdit::resizeEvent(event);
    // The lines have wrapped anew; the scroll bar kept the top line, not the end.
    m_bFollowEnd = followEnd;
    if (followEnd) {
        QScrollBar* bar = verticalScrollBar();
        ScrollTo(bar, bar->maximum());
    }
}

void CChatRichEdit::ScrollTo(QScrollBar* bar, int value) {
    const bool wasScrolling = m_bScrolling;
    m_bScrolling = true;
    bar->setValue(value);
    m_bScrolling = wasScrolling;
}

CChatRichEdit::~CChatRichEdit() {
    PaneBatch::Withdraw(this);
}

void CChatRichEdit::SetLineLimit(int lines) {
    m_lineLimit = std::max(0, lines);
    // The document counts the empty block after the last line end as a block of its own.
    document()->setMaximumBlockCount(m_lineLimit > 0 ? m_lineLimit + 1 : 0);
}

void CChatRichEdit::AppendPlain(QString text, const QColor& color) {
    Append(std::move(text), color, PaneMarkup{});
}

void CChatRichEdit::AppendPlain(QString text, const QColor& color, const PaneMarkup& markup) {
    Append(std::move(text), color, markup);
}

QString CChatRichEdit::Stamped(const QString& text) const {
    const QDateTime when = m_timeSource ? m_timeSource() : QDateTime::currentDateTime();
    // A stamp changes once a minute: made again only then, not for every line of a flood.
    const qint64 minute = when.toMSecsSinceEpoch() / 60000;
    if (minute != m_stampMinute) {
        m_stampMinute = minute;
        m_stamp = when.toLocalTime().toString(QStringLiteral("[HH:mm] "));
    }
    QString stamped;
    stamped.reserve(text.size() + m_stamp.size());
    bool lineStart = EndsWithLineEnd();
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf(u'\n', at);
        end = end < 0 ? text.size() : end + 1;
        if (lineStart)
            stamped += m_stamp;
        stamped += QStringView(text).mid(at, end - at);
        lineStart = true;
        at = end;
    }
    return stamped;
}

void CChatRichEdit::Append(QString text, const QColor& color, const PaneMarkup& markup) {
    text = PaneLineEnds(std::move(text));
    if (text.isEmpty())
        return;
    if (ViewSettings::TimeStamps())
        text = Stamped(text);
    const bool showFormatting = ViewSettings::ShowFormatting();
    if (!m_markup || *m_markup != markup || m_markup->showFormatting != showFormatting) {
        auto effective = std::make_shared<PaneMarkup>(markup);
        effective->showFormatting = showFormatting;
        if (!m_markup || *m_markup != *effective)
            m_markup = std::move(effective);
    }
    // Kept a line to a run, so that the oldest waiting line can go without a walk.
    for (qsizetype from = 0; from < text.size();) {
        const qsizetype lineEnd = text.indexOf(u'\n', from);
        const qsizetype to = lineEnd < 0 ? text.size() : lineEnd + 1;
        const QStringView part = QStringView(text).mid(from, to - from);
        from = to;
        if (!m_pending.empty() && !m_pending.back().text.endsWith(u'\n') &&
            m_pending.back().color == color && m_pending.back().markup == m_markup)
            m_pending.back().text += part;
        else
            m_pending.push_back(Run{part.toString(), color, m_markup});
        if (lineEnd >= 0)
            ++m_pendingLines;
    }
    DropPendingPastLimit();
    if (!PaneBatch::Active()) {
        // A line outside the received lines' batches (the user's own, the bot's answer) shows
        // at once; behind a flood it takes its turn after what waits, a part per write, so
        // that it does not write the whole backlog in one edit.
        if (m_pendingLines > ornex::limits::kPaneWriteLines)
            FlushWhenDue();
        else
            Flush();
        return;
    }
    PaneBatch::Enlist(this);
}

void CChatRichEdit::DropPendingPastLimit() {
    // The same edit that wrote them would push the oldest waiting lines out of the pane again:
    // they go before they are kept any longer, however long the flood.
    if (m_lineLimit <= 0)
        return;
    while (m_pendingLines > m_lineLimit) {
        const bool whole = m_pending.front().text.endsWith(u'\n');
        m_pending.pop_front();
        if (whole)
            --m_pendingLines;
        // The document's unfinished last line was to be ended by what went first: the first
        // line kept starts a line of its own.
        if (!m_bDroppedSinceWrite) {
            m_bDroppedSinceWrite = true;
            m_breakFirst = m_breakFirst || !EndsWithLineEndInDocument();
        }
    }
}

qint64 CChatRichEdit::WriteInterval() const {
    // A pane that drops lines is flooded: no one reads it line by line, and laying out lines
    // that the next writes push out again would take the time the flood's handling needs.
    return (m_bDroppedSinceWrite ? ornex::limits::kPaneFloodWriteInterval
                                 : ornex::limits::kPaneWriteInterval)
        .count();
}

bool CChatRichEdit::EndsWithLineEndInDocument() const {
    return document()->lastBlock().text().isEmpty();
}

void CChatRichEdit::FlushWhenDue() {
    PaneBatch::Withdraw(this);
    const qint64 interval = WriteInterval();
    if (!m_sinceWrite.isValid() || m_sinceWrite.elapsed() >= interval)
        WriteDue();
    else if (!m_pending.empty() && !m_writeTimer.isActive())
        m_writeTimer.start(static_cast<int>(interval - m_sinceWrite.elapsed()));
}

void CChatRichEdit::WriteDue() {
    // A flood is written a part at a time, oldest first, so no write holds the UI thread
    // long; what waits is kept to the pane's line limit meanwhile.
    Write(ornex::limits::kPaneWriteLines);
    if (!m_pending.empty())
        m_writeTimer.start(static_cast<int>(WriteInterval()));
}

void CChatRichEdit::Flush() {
    Write(0);
}

void CChatRichEdit::Write(int maxLines) {
    PaneBatch::Withdraw(this);
    m_writeTimer.stop();
    if (m_pending.empty())
        return;
    m_sinceWrite.start();
    m_bDroppedSinceWrite = false;

    QScrollBar* bar = verticalScrollBar();
    const bool followEnd = m_bFollowEnd;
    const int oldValue = bar->value();
    QTextDocument* document = this->document();
    const int blocksBefore = document->blockCount();

    // A cursor of its own: the user's cursor and selection are left alone. The oldest lines
    // go first, up to the maxLines-th line end (all of them for 0) or, for lines with much
    // formatting, as many as kPaneWriteFormatRuns runs of one format hold.
    QTextCursor cursor(document);
    cursor.movePosition(QTextCursor::End);
    int lines = 0;
    cursor.beginEditBlock();
    {
        const QPalette colours = palette();
        const PaneColours paneColours{colours.color(QPalette::Text), colours.color(QPalette::Base),
                                      colours.color(QPalette::Link)};
        MarkedTextWriter writer(cursor, paneColours);
        if (m_breakFirst) {
            writer.AddPlain(QStringLiteral("\n"), QTextCharFormat());
            m_breakFirst = false;
            ++lines;
        }
        while (!m_pending.empty() &&
               (maxLines <= 0 ||
                (lines < maxLines && writer.Runs() < ornex::limits::kPaneWriteFormatRuns))) {
            const Run run = std::move(m_pending.front());
            m_pending.pop_front();
            QTextCharFormat format;
            if (run.color.isValid())
                format.setForeground(run.color);
            // A run holds at most one line end, at its end.
            const bool whole = run.text.endsWith(u'\n');
            const QStringView text = QStringView(run.text).chopped(whole ? 1 : 0);
            writer.AddLine(text, format, run.markup ? *run.markup : kNoMarkup);
            if (whole) {
                writer.AddPlain(QStringLiteral("\n"), format);
                ++lines;
                --m_pendingLines;
            }
        }
    }
    cursor.endEditBlock();
    const int removed = blocksBefore + lines - document->blockCount();

    if (followEnd)
        ScrollTo(bar, bar->maximum());
    else
        ScrollTo(bar, std::max(0, oldValue - std::max(0, removed)));
}

FindBar* CChatRichEdit::GetFindBar() const {
    return m_findBar.data();
}

void CChatRichEdit::ShowFindBar() {
    if (!m_findBar) {
        m_findBar = new FindBar(this);
        // Room above the text while the bar is open.
        connect(m_findBar, &FindBar::OpenChanged, this,
                [this](bool, int height) { setViewportMargins(0, height, 0, 0); });
    }
    m_findBar->Open();
}

bool CChatRichEdit::EndsWithLineEnd() const {
    for (auto run = m_pending.rbegin(); run != m_pending.rend(); ++run) {
        if (!run->text.isEmpty())
            return run->text.endsWith(u'\n');
    }
    return m_breakFirst || EndsWithLineEndInDocument();
}

PaneBatch::PaneBatch() {
    ++g_batchDepth;
}

PaneBatch::~PaneBatch() {
    if (--g_batchDepth > 0)
        return;
    // Writing withdraws each pane from the list.
    while (!EnlistedPanes().empty())
        EnlistedPanes().back()->FlushWhenDue();
}

bool PaneBatch::Active() {
    return g_batchDepth > 0;
}

void PaneBatch::Enlist(CChatRichEdit* pane) {
    auto& panes = EnlistedPanes();
    if (std::find(panes.begin(), panes.end(), pane) == panes.end())
        panes.push_back(pane);
}

void PaneBatch::Withdraw(CChatRichEdit* pane) {
    auto& panes = EnlistedPanes();
    panes.erase(std::remove(panes.begin(), panes.end(), pane), panes.end());
}

QString PaneLineEnds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}
