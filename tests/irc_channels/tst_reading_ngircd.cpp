// Reading a channel against a real ngircd, another user played by a scripted client: colours
// and formats shown as character formats at the right characters and copied as plain text,
// the setting that strips them, the own nick in bold, links and channel names clickable (a
// channel joins, a web address asks once per host before it goes to the desktop's browser;
// a drag over a link or a click past the end of the text opens nothing), and the find bar.
// What copying and clicking do is the same in the pane and in the topic field above it. The
// steps build on each other and run in order.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "ChannelTesting.h"
#include "FindBar.h"
#include "GuiTestMain.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "TestSupport.h"
#include "TopicField.h"
#include "ViewSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QUrl>

#include <memory>
#include <string>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

// Where the desktop's browser would be: the addresses the program asks it to open.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

// The last line of a view that contains text, as a block; invalid when none.
QTextBlock lineWith(const QPlainTextEdit* view, const QString& text) {
    const QTextDocument* document = view->document();
    for (QTextBlock block = document->lastBlock(); block.isValid(); block = block.previous()) {
        if (block.text().contains(text))
            return block;
    }
    return {};
}

QTextBlock lineWith(const CIRCRView* view, const QString& text) {
    return lineWith(view->m_wndOutput, text);
}

// The format of the character at the start of the first `part` in block.
QTextCharFormat formatOf(const QTextBlock& block, const QString& part) {
    const int at = block.text().indexOf(part);
    if (at < 0)
        return {};
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + at + 1); // the format of the character before
    return cursor.charFormat();
}

// The centre of the first `part` in block, in the view's viewport.
QPoint pointOf(const QPlainTextEdit* view, const QTextBlock& block, const QString& part) {
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + block.text().indexOf(part) + 1);
    const QRect before = view->cursorRect(cursor);
    cursor.setPosition(cursor.position() + 1);
    return QPoint((before.left() + view->cursorRect(cursor).left()) / 2, before.center().y());
}

QMessageBox* linkQuestion() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget);
            box && box->objectName() == QStringLiteral("openLinkQuestion") && box->isVisible())
            return box;
    }
    return nullptr;
}

// Bold, colours, italic, underline, hex colour and reverse, each ended by its code.
const std::string kFormatted = "\x02"
                               "bold\x02 \x03"
                               "04,01red\x03 \x1Ditalic\x1D \x1Funder\x0F \x04"
                               "12ab3fhex\x0F \x16rev\x16 plain";

} // namespace

class TestReadingNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void coloursAndFormatsAtTheirCharacters();
    void copiedAsPlainText_data();
    void copiedAsPlainText();
    void settingStripsFormatting();
    void ownNickBoldInMessages();
    void channelLinkJoins();
    void webLinkAsksOncePerHost();
    void onlyAClickOnALinkOpensIt_data();
    void onlyAClickOnALinkOpensIt();
    void findNextPreviousAndCase();

private:
    CIRCRView* m_pRead = nullptr;
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
    BrowserStandIn m_browser;
};

void TestReadingNgircd::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join("#read"));
    // The topic the program finds on joining has the formats of the message read first.
    m_bob->sendLine("TOPIC #read :" + kFormatted);
    QVERIFY(m_bob->waitForText("TOPIC #read :"));

    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("dick"), false, &why),
             qPrintable(why));
    QVERIFY(
        waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
    type(serverView()->m_wndInput, QStringLiteral("/join #read"));
    m_pRead = newestChannelWindow();
    QVERIFY(m_pRead);
    QVERIFY(waitUntil([&] { return members(m_pRead).contains(QStringLiteral("dick")); }));
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_browser, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_browser, "open");
}

void TestReadingNgircd::cleanupTestCase() {
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestReadingNgircd::coloursAndFormatsAtTheirCharacters() {
    QVERIFY(ViewSettings::ShowFormatting()); // on unless the user turned it off
    m_bob->sendLine("PRIVMSG #read :" + kFormatted);
    const QString shown = QStringLiteral(" <bob>>> bold red italic under hex rev plain");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, shown).isValid(); }));
    const QTextBlock line = lineWith(m_pRead, shown);
    QCOMPARE(line.text(), shown); // no code is left in the text

    QCOMPARE(formatOf(line, "bold").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(line, "red").foreground().color(), QColor(0xff, 0, 0));
    QCOMPARE(formatOf(line, "red").background().color(), QColor(0, 0, 0));
    QVERIFY(formatOf(line, "italic").fontItalic());
    QVERIFY(formatOf(line, "under").fontUnderline());
    QCOMPARE(formatOf(line, "hex").foreground().color(), QColor(0x12, 0xab, 0x3f));
    // Reverse without colours of its own: the pane's colours swapped.
    const QPalette palette = m_pRead->m_wndOutput->palette();
    QCOMPARE(formatOf(line, "rev").foreground().color(), palette.color(QPalette::Base));
    QCOMPARE(formatOf(line, "rev").background().color(), palette.color(QPalette::Text));
    // Formats end where their codes end them.
    const QTextCharFormat plain = formatOf(line, "plain");
    QCOMPARE(plain.fontWeight(), int(QFont::Normal));
    QVERIFY(!plain.fontItalic() && !plain.fontUnderline());
    QCOMPARE(plain.foreground().style(), Qt::NoBrush);
    QCOMPARE(formatOf(line, " <bob>").fontWeight(), int(QFont::Normal));
}

void TestReadingNgircd::copiedAsPlainText_data() {
    QTest::addColumn<LinkTextView*>("view");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pane") << static_cast<LinkTextView*>(m_pRead->m_wndOutput)
                          << QStringLiteral(" <bob>>> bold red italic under hex rev plain");
    QTest::newRow("topic") << static_cast<LinkTextView*>(m_pRead->m_wndTopic)
                           << QStringLiteral("bold red italic under hex rev plain");
}

void TestReadingNgircd::copiedAsPlainText() {
    QFETCH(LinkTextView*, view);
    QFETCH(QString, shown);
    QVERIFY(waitUntil([&] { return lineWith(view, shown).isValid(); }));
    const QTextBlock line = lineWith(view, shown);
    QVERIFY(line.textFormats().size() > 1); // the view shows the formats
    QTextCursor selection(line);
    selection.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    view->setTextCursor(selection);
    view->copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    QVERIFY(copied);
    QCOMPARE(copied->text(), shown);
    QVERIFY(!copied->hasHtml());
    view->moveCursor(QTextCursor::End);
}

void TestReadingNgircd::settingStripsFormatting() {
    CMainFrame* frame = testsupport::frame();
    QVERIFY(frame);
    QAction* item = frame->findChild<QAction*>(QStringLiteral("showFormattingAction"));
    QVERIFY(item);
    QVERIFY(item->isChecked());
    item->trigger();
    QVERIFY(!ViewSettings::ShowFormatting());

    m_bob->sendLine("PRIVMSG #read :\x02"
                    "stripped\x02 \x03"
                    "04red\x03 again");
    const QString shown = QStringLiteral(" <bob>>> stripped red again");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, shown).isValid(); }));
    const QTextBlock line = lineWith(m_pRead, shown);
    QCOMPARE(line.text(), shown);
    QCOMPARE(formatOf(line, "stripped").fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(line, "red").foreground().style(), Qt::NoBrush);

    item->trigger();
    QVERIFY(ViewSettings::ShowFormatting());
}

void TestReadingNgircd::ownNickBoldInMessages() {
    m_bob->sendLine("PRIVMSG #read :DICK: look, dickens is not you");
    const QString shown = QStringLiteral(" <bob>>> DICK: look, dickens is not you");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, shown).isValid(); }));
    const QTextBlock line = lineWith(m_pRead, shown);
    QCOMPARE(formatOf(line, "DICK").fontWeight(), int(QFont::Bold));
    QCOMPARE(formatOf(line, ": look").fontWeight(), int(QFont::Normal));
    QCOMPARE(formatOf(line, "dickens").fontWeight(), int(QFont::Normal));
}

void TestReadingNgircd::channelLinkJoins() {
    m_bob->sendLine("PRIVMSG #read :come to #other, or see http://example.test/a.");
    const QString shown = QStringLiteral(" <bob>>> come to #other, or see http://example.test/a.");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, shown).isValid(); }));
    const QTextBlock line = lineWith(m_pRead, shown);
    const QTextCharFormat channel = formatOf(line, "#other");
    QVERIFY(channel.isAnchor());
    QCOMPARE(channel.anchorHref(), QStringLiteral("#other"));
    QVERIFY(!formatOf(line, ", or").isAnchor());
    QCOMPARE(formatOf(line, "http://").anchorHref(), QStringLiteral("http://example.test/a"));

    CChatRichEdit* pane = m_pRead->m_wndOutput;
    const QPoint at = pointOf(pane, line, "#other");
    QCOMPARE(pane->AnchorAt(at), QStringLiteral("#other"));
    const int before = channelWindowCount();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(waitUntil([&] { return channelWindowCount() == before + 1; }));
    CIRCRView* other = newestChannelWindow();
    QCOMPARE(other->m_strChannel, QStringLiteral("#other"));
    QVERIFY(waitUntil(
        [&] { return paneText(other).startsWith(QStringLiteral("dick 加入了 #other\n")); }));
    QVERIFY(activate(m_pRead));
}

void TestReadingNgircd::webLinkAsksOncePerHost() {
    CChatRichEdit* pane = m_pRead->m_wndOutput;
    const QString shown = QStringLiteral(" <bob>>> come to #other, or see http://example.test/a.");
    const QTextBlock line = lineWith(m_pRead, shown);
    QVERIFY(line.isValid());
    const QPoint at = pointOf(pane, line, "example");

    // Refused: nothing is opened, and the next click asks again.
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(waitUntil([] { return linkQuestion() != nullptr; }));
    QVERIFY(linkQuestion()->text().contains(QStringLiteral("http://example.test/a")));
    linkQuestion()->button(QMessageBox::No)->click();
    QVERIFY(waitUntil([] { return linkQuestion() == nullptr; }));
    QVERIFY(m_browser.opened.isEmpty());

    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QVERIFY(waitUntil([] { return linkQuestion() != nullptr; }));
    linkQuestion()->button(QMessageBox::Yes)->click();
    QVERIFY(waitUntil([&] { return m_browser.opened.size() == 1; }));
    QCOMPARE(m_browser.opened.front(), QUrl(QStringLiteral("http://example.test/a")));

    // The same host again opens without a question.
    m_bob->sendLine("PRIVMSG #read :and HTTP://EXAMPLE.test/b too");
    const QString second = QStringLiteral(" <bob>>> and HTTP://EXAMPLE.test/b too");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, second).isValid(); }));
    const QTextBlock next = lineWith(m_pRead, second);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pointOf(pane, next, "EXAMPLE"));
    QVERIFY(waitUntil([&] { return m_browser.opened.size() == 2; }));
    QVERIFY(linkQuestion() == nullptr);
}

void TestReadingNgircd::onlyAClickOnALinkOpensIt_data() {
    QTest::addColumn<LinkTextView*>("view");
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("before"); // what the view shows before the text
    QTest::addColumn<QString>("link");
    // Each text ends with its link. The pane's is too long for a line of its own, so the pane
    // wraps before it: past the end of the first line, the next character is the link's.
    QTest::newRow("pane") << static_cast<LinkTextView*>(m_pRead->m_wndOutput)
                          << QByteArray("PRIVMSG #read :") << QStringLiteral(" <bob>>> ")
                          << QStringLiteral("HTTP://EXAMPLE.test/") + QString(400, u'c');
    QTest::newRow("topic") << static_cast<LinkTextView*>(m_pRead->m_wndTopic)
                           << QByteArray("TOPIC #read :") << QString()
                           << QStringLiteral("HTTP://EXAMPLE.test/d");
}

void TestReadingNgircd::onlyAClickOnALinkOpensIt() {
    QFETCH(LinkTextView*, view);
    QFETCH(QByteArray, command);
    QFETCH(QString, before);
    QFETCH(QString, link);
    const QString text = QStringLiteral("drag over ") + link;
    m_bob->sendLine((command + text.toUtf8()).toStdString());
    QVERIFY(waitUntil([&] { return lineWith(view, before + text).isValid(); }));
    const QTextBlock block = lineWith(view, before + text);
    QWidget* viewport = view->viewport();
    QSignalSpy clicked(view, &LinkTextView::LinkActivated);

    // The pointer is a hand over the link, without a button pressed; a click opens it (its
    // host was allowed before, so without a question).
    const int opened = m_browser.opened.size();
    QTest::mouseMove(viewport, pointOf(view, block, "EXAMPLE"));
    QTRY_COMPARE(viewport->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pointOf(view, block, "EXAMPLE"));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked.front().front().toString(), link);
    QVERIFY(waitUntil([&] { return m_browser.opened.size() == opened + 1; }));
    QVERIFY(linkQuestion() == nullptr);

    // A drag over the link selects and opens nothing.
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointOf(view, block, "HTTP"));
    QTest::mouseMove(viewport, pointOf(view, block, "test"));
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointOf(view, block, "test"));
    QVERIFY(view->textCursor().hasSelection());
    QCOMPARE(clicked.size(), 1);

    // Past the end of the line with "over" is no link, though the nearest character is the
    // link's.
    const QPoint pastEnd(viewport->width() - 2, pointOf(view, block, "over").y());
    const int linkStart = block.position() + block.text().indexOf(link);
    const int nearest = view->cursorForPosition(pastEnd).position();
    QVERIFY2(nearest >= linkStart && nearest <= linkStart + link.size(),
             qPrintable(QString::number(nearest - linkStart)));
    QVERIFY(view->AnchorAt(pastEnd).isEmpty());
    QTest::mouseMove(viewport, pastEnd);
    QTRY_COMPARE(viewport->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pastEnd);
    QCoreApplication::processEvents();
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(m_browser.opened.size(), opened + 1);
    view->moveCursor(QTextCursor::End);
}

void TestReadingNgircd::findNextPreviousAndCase() {
    m_bob->sendLine("PRIVMSG #read :needle one");
    m_bob->sendLine("PRIVMSG #read :NEEDLE two");
    QVERIFY(waitUntil([&] { return lineWith(m_pRead, "NEEDLE two").isValid(); }));
    CChatRichEdit* pane = m_pRead->m_wndOutput;
    QVERIFY(activate(m_pRead));
    // The key goes where the user types, in the active main window.
    testsupport::frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(testsupport::frame()));
    m_pRead->m_wndInput->setFocus();
    QTest::keyClick(m_pRead->m_wndInput, Qt::Key_F, Qt::ControlModifier);
    FindBar* bar = pane->GetFindBar();
    QVERIFY(bar);
    QVERIFY(waitUntil([&] { return bar->isVisible() && bar->TextField()->hasFocus(); }));
    // The bar is above the text, not over it: no line (and no match) is hidden under it.
    QVERIFY(!bar->geometry().intersects(pane->viewport()->geometry()));
    QVERIFY(pane->contentsRect().contains(bar->geometry()));

    // Typing finds the first place from the top; Enter the next; round the end to the first.
    pane->moveCursor(QTextCursor::Start);
    QTest::keyClicks(bar->TextField(), QStringLiteral("needle"));
    const auto selectedLine = [&] {
        return pane->textCursor().block().text().section(QStringLiteral(">>> "), 1);
    };
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("needle"));
    QCOMPARE(selectedLine(), QStringLiteral("needle one"));
    QTest::keyClick(bar->TextField(), Qt::Key_Return);
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("NEEDLE"));
    QVERIFY(bar->FindNext());
    QCOMPARE(selectedLine(), QStringLiteral("needle one"));
    QVERIFY(bar->FindPrevious());
    QCOMPARE(selectedLine(), QStringLiteral("NEEDLE two"));
    QTest::keyClick(bar->TextField(), Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(selectedLine(), QStringLiteral("needle one"));

    // Case-sensitive: only the exact spelling, and a spelling that is nowhere says so.
    bar->CaseSensitive()->setChecked(true);
    QVERIFY(bar->FindNext());
    QCOMPARE(selectedLine(), QStringLiteral("needle one"));
    bar->TextField()->setText(QStringLiteral("Needle"));
    QVERIFY(!bar->FindNext());
    QVERIFY(bar->findChild<QLabel*>(QStringLiteral("findNotFound"))->isVisible());

    QTest::keyClick(bar->TextField(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    // Closed, the text has its room back.
    QCOMPARE(pane->viewport()->geometry().top(), pane->contentsRect().top());
}

ORNEX_GUI_TEST_MAIN(TestReadingNgircd)
#include "tst_reading_ngircd.moc"
