// The channel window itself: its three controls and their places, the pane's plain text,
// its batches and bounded scroll-back, the sorted member list, and the main frame's reference
// to it.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CInputEdit.h"
#include "CTheChildFrame.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "TestSupport.h"
#include "TopicField.h"
#include "core/Limits.h"

#include <QAccessible>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>

#include <QTest>
#include <QTextDocument>
#include <optional>
#include <utility>

using namespace channeltest;
using testsupport::waitUntil;

class TestChannelWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(closeAllWindows()); }
    void layoutAndStyles();
    void paneTakesPlainText();
    void paneKeepsItsLastLinesInOrder_data();
    void paneKeepsItsLastLinesInOrder();
    void lineOutsideABatchTakesItsTurnBehindAFlood();
    void paneScrolledUpStaysWhereItIs();
    void paneAtItsEndFollowsThroughResizes();
    void membersShownInTheirOrderAndReplaced();
    void closingClearsTheNewestChannelFrame();
};

void TestChannelWindow::layoutAndStyles() {
    CIRCRView* view = openChannelWindow(" #c");
    QVERIFY(view);
    QCOMPARE(view->m_wndInput->Mode(), INPUT_MODE_CHANNEL);
    QVERIFY(view->m_wndOutput->isReadOnly());
    // The member lists come ordered (ops, voices, the rest); the list keeps that order.
    QVERIFY(!view->m_wndMembers->isSortingEnabled());

    for (const QSize size : {QSize(640, 400), QSize(300, 180)}) {
        view->parentWidget()->resize(size + QSize(40, 60));
        QVERIFY(waitUntil([&] { return view->width() > 0; }));
        const int w = view->width();
        const int h = view->height();
        // The topic above the pane, the counts above the list.
        QCOMPARE(view->m_wndInput->geometry(), QRect(0, h - 20, w, 20));
        QCOMPARE(view->m_wndTopic->geometry(), QRect(0, 0, w - 110, 20));
        QCOMPARE(view->m_wndCounts->geometry(), QRect(w - 110, 0, 110, 20));
        QCOMPARE(view->m_wndOutput->geometry(), QRect(0, 20, w - 110, h - 40));
        QCOMPARE(view->m_wndMembers->geometry(), QRect(w - 110, 20, 110, h - 40));
    }
    QVERIFY(view->m_wndTopic->isReadOnly());
    // The parts without a label of their own have names for screen readers.
    const std::pair<QWidget*, QString> named[] = {{view->m_wndTopic, QStringLiteral("主题")},
                                                  {view->m_wndOutput, QStringLiteral("聊天内容")},
                                                  {view->m_wndMembers, QStringLiteral("成员")},
                                                  {view->m_wndInput, QStringLiteral("输入")}};
    for (const auto& [part, name] : named)
        QCOMPARE(QAccessible::queryAccessibleInterface(part)->text(QAccessible::Name), name);

    // A private window has no header: the pane and the list begin at the top.
    view->SetTarget(QStringLiteral("bob"));
    QVERIFY(view->m_wndTopic->isHidden());
    QVERIFY(view->m_wndCounts->isHidden());
    QCOMPARE(view->m_wndOutput->geometry(), QRect(0, 0, view->width() - 110, view->height() - 20));
}

void TestChannelWindow::paneTakesPlainText() {
    CIRCRView* view = openChannelWindow(" #c");
    // Remote text is never read as rich text; bad GBK bytes do not stop the rest.
    appendGbk(view, " <bob>>> <b>bold</b> &amp; \xFF\xC4\xE3\r\n");
    appendGbk(view, "<me>>> no line end");
    appendGbk(view, " <bob>>> next\r\n");
    QCOMPARE(paneText(view), QStringLiteral(" <bob>>> <b>bold</b> &amp; \uFFFD你\n"
                                            "<me>>> no line end <bob>>> next\n"));
}

void TestChannelWindow::paneKeepsItsLastLinesInOrder_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("perBatch");  // 0: each line written at once
    QTest::addColumn<bool>("openLine"); // the pane ends in a line without its line end
    const int limit = ornex::limits::kPaneLines;
    QTest::newRow("fewer than the limit, one at a time") << 100 << 0 << false;
    QTest::newRow("past the limit, one at a time") << limit + 10 << 0 << false;
    QTest::newRow("past the limit, in batches") << limit * 2 + 7 << 333 << false;
    QTest::newRow("many times the limit in one batch") << limit * 5 + 3 << limit * 5 + 3 << false;
    QTest::newRow("one batch after an open line") << limit * 3 << limit * 3 << true;
}

void TestChannelWindow::paneKeepsItsLastLinesInOrder() {
    QFETCH(int, lines);
    QFETCH(int, perBatch);
    QFETCH(bool, openLine);
    CIRCRView* view = openChannelWindow(" #c");
    QVERIFY(view);
    if (openLine)
        appendGbk(view, "open line");
    int next = 0;
    while (next < lines) {
        std::optional<PaneBatch> batch;
        if (perBatch > 0)
            batch.emplace();
        const int end = perBatch > 0 ? std::min(lines, next + perBatch) : next + 1;
        for (; next < end; ++next) {
            appendGbk(view, "line " + std::to_string(next) + "\r\n");
            // Lines the pane would only push out again are not kept waiting.
            QVERIFY(view->m_wndOutput->PendingLines() <= view->m_wndOutput->LineLimit());
        }
        if (batch) // nothing is written before the batch ends
            QVERIFY(!paneText(view).contains(QStringLiteral("line %1\n").arg(end - 1)));
    }
    // A pane writes at most so often; the last batch may wait for its turn.
    QVERIFY(waitUntil(
        [&] { return paneText(view).endsWith(QStringLiteral("line %1\n").arg(lines - 1)); }));

    const int limit = ornex::limits::kPaneLines;
    QStringList expected;
    for (int i = std::max(0, lines - limit); i < lines; ++i)
        expected << QStringLiteral("line %1").arg(i);
    if (openLine && lines < limit) // the first line continued the open one
        expected.first().prepend(QStringLiteral("open line"));
    QCOMPARE(paneText(view).split(u'\n', Qt::SkipEmptyParts), expected);
    QCOMPARE(view->m_wndOutput->document()->blockCount(), expected.size() + 1);
}

void TestChannelWindow::lineOutsideABatchTakesItsTurnBehindAFlood() {
    // The user's own line or the bot's answer comes outside the batches of received lines.
    // Behind a flood it waits its turn after the lines before it, rather than writing the
    // whole backlog in one edit.
    CIRCRView* view = openChannelWindow(" #c");
    QVERIFY(view);
    const int lines = ornex::limits::kPaneLines;
    {
        PaneBatch batch;
        for (int i = 0; i < lines; ++i)
            appendGbk(view, "line " + std::to_string(i) + "\r\n");
    }
    const QTextDocument* document = view->m_wndOutput->document();
    const int written = document->blockCount() - 1;
    QVERIFY(written <= ornex::limits::kPaneWriteLines);
    appendGbk(view, "<me>>> own line\r\n");
    QVERIFY(document->blockCount() - 1 <= written + ornex::limits::kPaneWriteLines);
    QVERIFY(waitUntil([&] {
        return paneText(view).endsWith(QStringLiteral("line %1\n<me>>> own line\n").arg(lines - 1));
    }));

    // With nothing waiting, a line outside a batch shows at once.
    appendGbk(view, "<me>>> next\r\n");
    QVERIFY(paneText(view).endsWith(QStringLiteral("own line\n<me>>> next\n")));
}

void TestChannelWindow::paneScrolledUpStaysWhereItIs() {
    CIRCRView* view = openChannelWindow(" #c");
    QVERIFY(view);
    CChatRichEdit* pane = view->m_wndOutput;
    const auto addBatch = [&](int from, int count) {
        {
            PaneBatch batch;
            for (int i = from; i < from + count; ++i)
                appendGbk(view, "line " + std::to_string(i) + "\r\n");
        }
        const QString last = QStringLiteral("line %1\n").arg(from + count - 1);
        return waitUntil([&] { return paneText(view).endsWith(last); });
    };
    const auto topLine = [&] { return pane->cursorForPosition(QPoint(4, 4)).block().text(); };
    view->m_wndOutput->SetLineLimit(400);
    QVERIFY(addBatch(0, 300));
    QScrollBar* bar = pane->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum()); // at its end, the pane followed the text

    bar->setValue(bar->maximum() - 30); // the user scrolls up
    const QString shown = topLine();
    QVERIFY(!shown.isEmpty());
    QVERIFY(addBatch(300, 100));
    QCOMPARE(topLine(), shown);
    QVERIFY(bar->value() < bar->maximum());

    // The oldest lines go while the user reads: what is shown stays.
    QVERIFY(addBatch(400, 50));
    QVERIFY(!paneText(view).contains(QStringLiteral("line 49\n")));
    QCOMPARE(topLine(), shown);

    bar->setValue(bar->maximum()); // back at the end, the pane follows again
    QVERIFY(addBatch(450, 100));
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(paneText(view).endsWith(QStringLiteral("line 549\n")));
}

void TestChannelWindow::paneAtItsEndFollowsThroughResizes() {
    CIRCRView* view = openChannelWindow(" #c");
    QVERIFY(view);
    CChatRichEdit* pane = view->m_wndOutput;
    QScrollBar* bar = pane->verticalScrollBar();
    int next = 0;
    const auto addLines = [&](int count) {
        const int last = next + count - 1;
        for (; next <= last; ++next)
            appendGbk(view, "line " + std::to_string(next) + std::string(60, 'x') + "\r\n");
        return waitUntil(
            [&] { return paneText(view).contains(QStringLiteral("line %1x").arg(last)); });
    };
    view->parentWidget()->resize(900, 700);
    QVERIFY(addLines(20)); // they fit: no scrolling yet
    QCOMPARE(bar->maximum(), 0);

    // Tiling or cascading the windows, or the user dragging a frame: lines wrap anew and the
    // pane's height changes; a pane that showed its end still does, and follows what comes.
    for (const QSize size :
         {QSize(300, 200), QSize(700, 500), QSize(250, 150), QSize(900, 700), QSize(300, 200)}) {
        const QString where = QStringLiteral("at %1x%2").arg(size.width()).arg(size.height());
        view->parentWidget()->resize(size);
        QVERIFY(waitUntil([&] { return pane->width() < size.width(); }));
        QVERIFY2(waitUntil([&] { return bar->value() == bar->maximum(); }), qPrintable(where));
        QVERIFY(addLines(3));
        QVERIFY2(bar->value() == bar->maximum(), qPrintable(where));
    }
}

void TestChannelWindow::membersShownInTheirOrderAndReplaced() {
    CIRCRView* view = openChannelWindow(" #c");
    view->SetMembers({"@op", "@X", "+voice", "alice", "Bob", "zed"});
    QCOMPARE(members(view), (QStringList{"@op", "@X", "+voice", "alice", "Bob", "zed"}));
    view->SetMembers({QStringLiteral("你"), "me"}); // replaced, not added to
    QCOMPARE(members(view), (QStringList{QStringLiteral("你"), "me"}));
}

void TestChannelWindow::closingClearsTheNewestChannelFrame() {
    CIRCRView* older = openChannelWindow(" #a");
    CIRCRView* newer = openChannelWindow(" #b");
    QVERIFY(older && newer);
    QPointer<CIRCRView> gone = older;
    older->parentWidget()->close();
    QVERIFY(waitUntil([&] { return gone.isNull(); }));
    QCOMPARE(newestChannelWindow(), newer); // another window's close leaves it
    gone = newer;
    newer->parentWidget()->close();
    QVERIFY(waitUntil([&] { return gone.isNull(); }));
    QCOMPARE(frame()->m_pChannelFrame, nullptr);
}

ORNEX_GUI_TEST_MAIN(TestChannelWindow)
#include "tst_channel_window.moc"
