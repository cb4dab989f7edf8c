// The channel window itself: its three controls and their places, the pane's plain text and
// bounded scroll-back, the sorted member list, and the main frame's reference to it.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CInputEdit.h"
#include "CTheChildFrame.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "TestSupport.h"

#include <QListWidget>
#include <QPointer>
#include <QTest>
#include <QTextDocument>

using namespace channeltest;
using testsupport::waitUntil;

class TestChannelWindow : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(closeAllWindows()); }
    void layoutAndStyles();
    void paneTakesPlainTextAndBoundsItsScrollBack();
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
        QCOMPARE(view->m_wndInput->geometry(), QRect(0, h - 20, w, 20));
        QCOMPARE(view->m_wndOutput->geometry(), QRect(0, 0, w - 110, h - 20));
        QCOMPARE(view->m_wndMembers->geometry(), QRect(w - 110, 0, 110, h - 20));
    }
}

void TestChannelWindow::paneTakesPlainTextAndBoundsItsScrollBack() {
    CIRCRView* view = openChannelWindow(" #c");
    // Remote text is never read as rich text; bad GBK bytes do not stop the rest.
    view->AppendText(" <bob>>> <b>bold</b> &amp; \xFF\xC4\xE3\r\n");
    view->AppendText("<me>>> no line end");
    view->AppendText(" <bob>>> next\r\n");
    QCOMPARE(paneText(view), QStringLiteral(" <bob>>> <b>bold</b> &amp; \uFFFD你\n"
                                            "<me>>> no line end <bob>>> next\n"));

    const int limit = CIRCRView::kScrollBackLines;
    for (int i = 0; i < limit + CIRCRView::kScrollBackSlack + 10; ++i)
        view->AppendText("line " + std::to_string(i) + "\r\n");
    QTextDocument* document = view->m_wndOutput->document();
    QVERIFY(document->blockCount() <= limit + CIRCRView::kScrollBackSlack + 1);
    QVERIFY(document->blockCount() >= limit);
    const QStringList kept = paneText(view).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(kept.last(), QStringLiteral("line %1").arg(limit + CIRCRView::kScrollBackSlack + 9));
    // The oldest went first; what is kept is contiguous.
    const int first = kept.first().mid(5).toInt();
    for (int i = 0; i < kept.size(); ++i)
        QCOMPARE(kept[i], QStringLiteral("line %1").arg(first + i));
}

void TestChannelWindow::membersShownInTheirOrderAndReplaced() {
    CIRCRView* view = openChannelWindow(" #c");
    view->SetMembers({"@op", "@X", "+voice", "alice", "Bob", "zed"});
    QCOMPARE(members(view), (QStringList{"@op", "@X", "+voice", "alice", "Bob", "zed"}));
    view->SetMembers({"\xC4\xE3", "me"}); // replaced, not added to; GBK names shown decoded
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
