// What a pane makes of a line besides its text: the formatting codes shown as character
// formats (or only taken out), links made clickable, the own nick in bold. The text goes into
// the document as plain text with formats, never as HTML.
#pragma once

#include "CaseMapping.h"

#include <QColor>
#include <QString>
#include <QTextCharFormat>

class QTextCursor;

struct PaneMarkup {
    bool showFormatting = true; // else the codes are only taken out
    bool links = true;
    QString ownNick; // shown bold where the line mentions it; empty: nowhere
    irc::CaseMapping mapping = irc::CaseMapping::Rfc1459;
    QString channelTypes = QStringLiteral("#&");

    bool operator==(const PaneMarkup& other) const {
        return showFormatting == other.showFormatting && links == other.links &&
               ownNick == other.ownNick && mapping == other.mapping &&
               channelTypes == other.channelTypes;
    }
    bool operator!=(const PaneMarkup& other) const { return !(*this == other); }
};

// The pane's own colours, which reversed text without colours of its own swaps, and the
// colour of links.
struct PaneColours {
    QColor text;
    QColor base;
    QColor link;
};

// Writes text with markup in as few inserts as its formats allow: neighbouring text of one
// format goes in with one insert. Used inside the pane's one edit per write.
class MarkedTextWriter {
public:
    MarkedTextWriter(QTextCursor& cursor, const PaneColours& colours);
    ~MarkedTextWriter();
    MarkedTextWriter(const MarkedTextWriter&) = delete;
    MarkedTextWriter& operator=(const MarkedTextWriter&) = delete;

    // text as it is, in format.
    void AddPlain(const QString& text, const QTextCharFormat& format);
    // One line (no line end) read with markup, each part in base merged with what it reads.
    void AddLine(QStringView line, const QTextCharFormat& base, const PaneMarkup& markup);
    // Writes what is gathered.
    void Flush();
    // Runs of one format written or gathered so far: what laying them out costs.
    int Runs() const { return m_runs + (m_text.isEmpty() ? 0 : 1); }

private:
    void Add(QStringView text, const QTextCharFormat& format);

    QTextCursor& m_cursor;
    const PaneColours& m_colours;
    QString m_text;
    QTextCharFormat m_format;
    int m_runs = 0;
};

// text without its formatting codes: what a shown line reads as in plain text.
QString PlainShownText(QStringView text);
