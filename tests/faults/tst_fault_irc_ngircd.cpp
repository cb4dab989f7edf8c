// Faults with a real ngircd: another user's text that looks like markup, and the server
// stopped in the middle of a burst. The program talks to the server through a recording
// relay, so the test knows exactly which lines reached it.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "NgircdSession.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QTest>
#include <QTextBlock>
#include <QTextFragment>

#include <memory>

using namespace faulttest;
using testsupport::waitUntil;

namespace {

const QString kClosed = QStringLiteral("与服务器的连接已断开。");

// The numbers N of the complete lines lead + N + end in text, in order.
std::vector<int> lineNumbers(const std::string& text, const std::string& lead,
                             const std::string& end) {
    std::vector<int> numbers;
    for (std::size_t at = text.find(lead); at != std::string::npos;
         at = text.find(lead, at + lead.size())) {
        const std::size_t digits = at + lead.size();
        const std::size_t stop = text.find_first_not_of("0123456789", digits);
        if (stop != digits && stop != std::string::npos && text.compare(stop, end.size(), end) == 0)
            numbers.push_back(std::atoi(text.c_str() + digits));
    }
    return numbers;
}

} // namespace

class TestFaultIrcNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void markupShownLiterally_data();
    void markupShownLiterally();
    void serverStoppedInTheMiddleOfABurst();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<NgircdSession> m_session;
};

void TestFaultIrcNgircd::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_session = std::make_unique<NgircdSession>();
    QString why;
    QVERIFY2(m_session->start(false, &why), qPrintable(why));
}

void TestFaultIrcNgircd::cleanupTestCase() {
    m_session.reset();
    m_boxes.reset();
}

void TestFaultIrcNgircd::markupShownLiterally_data() {
    QTest::addColumn<bool>("toPrivateWindow"); // a private message, shown in the sender's window
    QTest::addColumn<QString>("text");
    const QStringList texts = {
        QStringLiteral("<b>x</b>"),
        QStringLiteral("<img src=file:///etc/passwd>"),
        QStringLiteral("<img src=\"file:///etc/passwd\"/> and <a href=\"http://x/\">a link</a>"),
        QStringLiteral("<table><tr><td>cell</td></tr></table> &amp; &lt;"),
    };
    for (const QString& text : texts)
        QTest::addRow("channel: %s", qPrintable(text)) << false << text;
    for (const QString& text : texts)
        QTest::addRow("private: %s", qPrintable(text)) << true << text;
}

void TestFaultIrcNgircd::markupShownLiterally() {
    QFETCH(bool, toPrivateWindow);
    QFETCH(QString, text);
    CIRCRView* window = m_session->window();
    QVERIFY(window);
    if (static_cast<QWidget*>(frame()->GetActiveView()) != window) {
        QVERIFY(activate(window));
        QVERIFY(waitForQuiet());
    }

    const std::string target = toPrivateWindow ? kOwnNick : kChannel;
    m_session->ask(target, text.toStdString());
    if (toPrivateWindow) {
        QVERIFY(waitUntil([] { return frame()->Irc()->FindPrivateWindow("bob") != nullptr; }));
        window = frame()->Irc()->FindPrivateWindow("bob");
    }
    CChatRichEdit* pane = window->m_wndOutput;
    const QString expected = QStringLiteral(" <bob>>> %1\n").arg(text);
    QVERIFY(waitUntil([&] { return pane->toPlainText().endsWith(expected); }));

    // Taken as text: no picture, no table, no formatting came of it, and the only links are
    // addresses written out in the text (never a markup link's other text).
    QVERIFY(!hasImage(pane->document()));
    const QString html = pane->document()->toHtml();
    for (const char* tag : {"<img", "<b>", "<table", "<td"})
        QVERIFY2(!html.contains(QLatin1String(tag)), tag);
    const QTextBlock line = pane->document()->lastBlock().previous();
    QCOMPARE(line.text() + u'\n', expected);
    for (auto it = line.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat format = it.fragment().charFormat();
        QCOMPARE(format.fontWeight(), int(QFont::Normal));
        if (format.isAnchor())
            QCOMPARE(it.fragment().text(), format.anchorHref());
    }
}

void TestFaultIrcNgircd::serverStoppedInTheMiddleOfABurst() {
    CIRCRView* window = m_session->window();
    QVERIFY(window);
    QVERIFY(activate(window));
    QVERIFY(waitForQuiet());
    window->m_wndOutput->SetLineLimit(0); // every line stays, so each can be found

    const int total = 3000;
    std::string burst;
    for (int n = 1; n <= total; ++n)
        burst += "PRIVMSG #a :burst line " + std::to_string(n) + "\r\n";
    m_session->asker().sendRaw(burst);
    // Stopped as soon as the first lines have reached the program.
    QVERIFY(waitUntil([&] {
        return m_session->proxy().fromServer().find("burst line 1\r\n") != std::string::npos;
    }));
    m_session->ircServer().stop();

    // The notice, on a line of its own (the reconnect plan follows it), and a cleared state.
    QVERIFY(waitUntil([] { return serverPane().contains(kClosed + u'\n'); }));
    QVERIFY(!IrcTestAccess::connection(*serverView())->IsConnected());
    QVERIFY(!IrcTestAccess::socket(*IrcTestAccess::connection(*serverView())));
    QVERIFY(!frame()->Irc()->IsConnected());
    QVERIFY(waitUntil(
        [] { return frame()->PaneText(ID_INDICATOR_IRC) == QStringLiteral("IRC状态：未知"); }));

    // Every line that had reached the program is shown, once, in order, in the window that
    // stays open.
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    QVERIFY(waitUntil([&] { return IrcTestAccess::pendingLines(*connection) == 0; }, 60000));
    const std::vector<int> reached =
        lineNumbers(m_session->proxy().fromServer(), "PRIVMSG #a :burst line ", "\r\n");
    QVERIFY(!reached.empty());
    const auto shownLines = [&] {
        return lineNumbers(channelPane(window).toStdString(), " <bob>>> burst line ", "\n");
    };
    // A pane writes a flood a part at a time; the last part may still be on its way.
    waitUntil([&] { return shownLines().size() >= reached.size(); });
    QCOMPARE(shownLines(), reached);
    qInfo("%zu of %d lines had reached the program when the server stopped", reached.size(), total);
    QCOMPARE(channelWindow(kChannel), window);
    QVERIFY(frame()->m_pServerFrame);

    // What the user types now goes nowhere, and the window says so: its channel is no longer
    // joined.
    window->m_wndInput->setText(QStringLiteral("anyone there?"));
    QTest::keyClick(window->m_wndInput, Qt::Key_Return);
    // (The pane may still be writing the flood's last part.)
    QVERIFY(
        waitUntil([&] { return channelPane(window).endsWith(QStringLiteral("未加入该频道\n")); }));
    QCOMPARE(m_boxes->texts(), QStringList());
}

ORNEX_GUI_TEST_MAIN(TestFaultIrcNgircd)
#include "tst_fault_irc_ngircd.moc"
