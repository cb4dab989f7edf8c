/*
 * Turns a decoded line into runs of text and character format and inserts them through a cursor.
 * AddLine splits the control codes off into styled spans over the plain text, finds links and
 * mentions of the own nick in that same plain text, cuts it at their boundaries and gives each
 * piece one merged format. Add gathers neighbouring pieces of equal format until Flush, which a
 * change of format, the caller or the destructor sets off. Positions are UTF-16 units of the plain
 * text, except the byte offsets NickRanges converts.
 */
#include "PaneMarkup.h"

#include "ControlCodes.h"
#include "Highlight.h"
#include "LinkFinder.h"

#include <QFontDatabase>
#include <QTextCursor>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

// The view borrows text's characters, so their owner must outlive it.
std::u16string_view View(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A tab counts too: true only means that the line has to go through the parser.
bool HasControlCharacter(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
}

// Characters the server's case rules fold beyond ASCII letters: a nick with one of them is
// not looked for with Qt's case-insensitive search first.
bool FoldsBeyondLetters(const QString& nick) {
    // For the nick "me[" Qt would not find "me{", the same name under RFC 1459 rules, and the
    // mention would be lost.
    return std::any_of(nick.begin(), nick.end(),
                       [](QChar c) { return QStringView(u"[]\\~{}|^").contains(c); });
}

// Half-open: end is one past the last unit of the mention.
struct NickRange {
    qsizetype begin;
    qsizetype end;
};

// Where plain mentions nick as a word, in UTF-16 units.
std::vector<NickRange> NickRanges(QStringView plain, const QString& nick,
                                  irc::CaseMapping mapping) {
    std::vector<NickRange> ranges;
    // The cheap search spares most lines the conversion to UTF-8.
    if (nick.isEmpty() || (!FoldsBeyondLetters(nick) && !plain.contains(nick, Qt::CaseInsensitive)))
        return ranges;
    const QByteArray utf8 = plain.toUtf8();
    const QByteArray nickUtf8 = nick.toUtf8();
    const auto spans =
        irc::FindNick(std::string_view(utf8.constData(), utf8.size()),
                      std::string_view(nickUtf8.constData(), nickUtf8.size()), mapping);
    for (const irc::NickSpan& span : spans) {
        // FindNick counts bytes, so the text before the mention is decoded to count its UTF-16
        // units: in "é me" the mention begins at byte 3 but at unit 2.
        const qsizetype begin =
            QString::fromUtf8(utf8.constData(), static_cast<qsizetype>(span.begin)).size();
        // The mention is taken to be as long as nick itself, which holds while case folding swaps
        // one character for one.
        ranges.push_back({begin, begin + nick.size()});
    }
    return ranges;
}

// kDefaultColour is no colour: callers must sort it out first.
QColor ColourOf(std::int32_t rgb) {
    return QColor::fromRgb(static_cast<QRgb>(rgb) | 0xff000000u);
}

// Attributes are only switched on, so what base already has, such as bold, stays when style lacks
// it.
QTextCharFormat StyledFormat(const QTextCharFormat& base, const irc::TextStyle& style,
                             const PaneColours& colours) {
    QTextCharFormat format = base;
    if (style.IsPlain())
        return format;
    // An invalid QColor stands for "none given" from here on; base's own colour is then left
    // alone.
    QColor foreground =
        style.foreground == irc::TextStyle::kDefaultColour ? QColor() : ColourOf(style.foreground);
    QColor background =
        style.background == irc::TextStyle::kDefaultColour ? QColor() : ColourOf(style.background);
    if (style.reverse) {
        const QColor text =
            base.foreground().style() != Qt::NoBrush ? base.foreground().color() : colours.text;
        // Swapped first, filled in after: red on the default background becomes the pane's base
        // colour on red, and text without any colours becomes the base colour on the line's text
        // colour.
        std::swap(foreground, background);
        if (!foreground.isValid())
            foreground = colours.base;
        if (!background.isValid())
            background = text;
    }
    if (foreground.isValid())
        format.setForeground(foreground);
    if (background.isValid())
        format.setBackground(background);
    if (style.bold)
        format.setFontWeight(QFont::Bold);
    if (style.italic)
        format.setFontItalic(true);
    if (style.underline)
        format.setFontUnderline(true);
    if (style.strike)
        format.setFontStrikeOut(true);
    if (style.monospace) {
        // Looked up once, at the first monospace text, and kept for the whole run of the program.
        static const QStringList fixed{
            QFontDatabase::systemFont(QFontDatabase::FixedFont).family()};
        format.setFontFamilies(fixed);
        format.setFontFixedPitch(true);
    }
    return format;
}

} // namespace

// Cursor and colours are kept by reference and must outlive the writer, whose destructor may still
// insert.
MarkedTextWriter::MarkedTextWriter(QTextCursor& cursor, const PaneColours& colours)
    : m_cursor(cursor), m_colours(colours) {}

MarkedTextWriter::~MarkedTextWriter() {
    Flush();
}

void MarkedTextWriter::Flush() {
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, m_format);
    m_text.clear();
    // Runs() stays the same across a flush: the gathered run it counted as 1 is now in m_runs.
    ++m_runs;
}

void MarkedTextWriter::Add(QStringView text, const QTextCharFormat& format) {
    if (text.isEmpty())
        return;
    // m_format belongs to the gathered text, so that text has to go out before the format is
    // replaced; with nothing gathered, m_format is stale and is not compared.
    if (!m_text.isEmpty() && format != m_format)
        Flush();
    if (m_text.isEmpty())
        m_format = format;
    m_text += text;
}

void MarkedTextWriter::AddPlain(const QString& text, const QTextCharFormat& format) {
    Add(text, format);
}

void MarkedTextWriter::AddLine(QStringView line, const QTextCharFormat& base,
                               const PaneMarkup& markup) {
    // Most lines have no codes: their plain text is the line and one span covers it.
    irc::FormattedText<char16_t> read;
    // May come to point into read.plain, so read has to live as long as plain is used.
    QStringView plain = line;
    if (HasControlCharacter(line)) {
        read = irc::ParseFormatting(View(line));
        plain = QStringView(read.plain.data(), static_cast<qsizetype>(read.plain.size()));
        // The text stays stripped, but one plain span replaces all the styles.
        if (!markup.showFormatting)
            read.spans.assign(1, irc::StyledSpan{0, read.plain.size(), {}});
    }
    // Text that is not empty gets at least one span, which the loop below relies on when it
    // indexes read.spans.
    if (read.spans.empty() && !plain.isEmpty())
        read.spans.push_back({0, static_cast<std::size_t>(plain.size()), {}});

    std::vector<irc::FoundLink> links;
    if (markup.links)
        links = irc::FindLinks(View(plain), View(markup.channelTypes));
    const std::vector<NickRange> nicks = NickRanges(plain, markup.ownNick, markup.mapping);
    if (links.empty() && nicks.empty() && read.spans.size() <= 1 &&
        (read.spans.empty() || read.spans.front().style.IsPlain())) {
        Add(plain, base);
        return;
    }

    // Cut the line wherever a span, a link or a mention begins or ends.
    std::vector<qsizetype> cuts;
    // Begins are enough because the spans are taken to follow each other without gaps up to the
    // end of plain.
    for (const irc::StyledSpan& span : read.spans)
        cuts.push_back(static_cast<qsizetype>(span.begin));
    for (const irc::FoundLink& link : links) {
        cuts.push_back(static_cast<qsizetype>(link.begin));
        cuts.push_back(static_cast<qsizetype>(link.end));
    }
    for (const NickRange& nick : nicks) {
        cuts.push_back(nick.begin);
        cuts.push_back(nick.end);
    }
    cuts.push_back(plain.size());
    std::sort(cuts.begin(), cuts.end());
    // Without duplicates no piece is empty. "hi me: #qt" with a mention at 3 to 5 and a link at 7
    // to 10 gives the cuts 0, 3, 5, 7, 10 and so four pieces.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

    // These indexes only move forward, so spans, links and mentions must each be in order of
    // position.
    std::size_t span = 0;
    std::size_t link = 0;
    std::size_t nick = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const qsizetype begin = cuts[i];
        const qsizetype end = cuts[i + 1];
        // Stops at the last span, so the index stays valid; link and nick may run past their ends
        // and are checked before use.
        while (span + 1 < read.spans.size() &&
               static_cast<qsizetype>(read.spans[span].end) <= begin)
            ++span;
        while (link < links.size() && static_cast<qsizetype>(links[link].end) <= begin)
            ++link;
        while (nick < nicks.size() && nicks[nick].end <= begin)
            ++nick;
        QTextCharFormat format = StyledFormat(base, read.spans[span].style, m_colours);
        // No link boundary lies inside a piece, so testing its begin settles the whole piece.
        if (link < links.size() && static_cast<qsizetype>(links[link].begin) <= begin) {
            const irc::FoundLink& found = links[link];
            format.setAnchor(true);
            // Each piece carries the whole link's text, so a link cut by a colour change or a
            // mention still opens complete.
            format.setAnchorHref(plain
                                     .mid(static_cast<qsizetype>(found.begin),
                                          static_cast<qsizetype>(found.end - found.begin))
                                     .toString());
            format.setFontUnderline(true);
            // A colour set by the line's codes wins over the link colour.
            if (read.spans[span].style.foreground == irc::TextStyle::kDefaultColour)
                format.setForeground(m_colours.link);
        }
        if (nick < nicks.size() && nicks[nick].begin <= begin)
            format.setFontWeight(QFont::Bold);
        Add(plain.mid(begin, end - begin), format);
    }
}

// Needs no styles, so the codes are stripped without building spans.
QString PlainShownText(QStringView text) {
    if (!HasControlCharacter(text))
        return text.toString();
    const std::u16string plain = irc::StripControlCodes(View(text));
    return QString::fromUtf16(plain.data(), static_cast<qsizetype>(plain.size()));
}
