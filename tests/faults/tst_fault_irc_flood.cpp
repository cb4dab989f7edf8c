// A scripted IRC server floods the program as a broken or hostile server would, in one write:
// more lines than a pane keeps, and more than the connection keeps waiting to be handled.
// Lines a pane would only push out again are never kept waiting for it, the connection reads
// no further ahead than its bound, and yet every line reaches what must see it: the PING
// answer, the member list, the topic, and each line's text handed to its window.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "EventText.h"
#include "FaultTesting.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include "TopicField.h"
#include <QLabel>

#include <algorithm>
#include <memory>

using namespace faulttest;
using testsupport::ScriptedIrcServer;
using testsupport::waitUntil;

namespace {

const std::string kPeer = ":peer!~peer@127.0.0.1 ";

std::string message(const std::string& text) {
    return kPeer + "PRIVMSG #c :" + text + "\r\n";
}

QString shown(const QString& text) {
    return QStringLiteral(" <peer>>> ") + text + u'\n';
}

// What the flood did on its way: the lines handed to the channel's window, and the most
// that ever waited in the pane and in the connection's queue.
struct FloodWatch {
    FloodWatch(IrcConnection* connection, CChatRichEdit* pane) {
        QObject::connect(
            connection, &IrcConnection::Shown, &context,
            [this, connection, pane](int place, const QString& window) {
                if (place == irc::ShownEvent::ChannelWindow && window == QStringLiteral("#c"))
                    ++linesForTheWindow;
                mostPending = std::max(mostPending, pane->PendingLines());
                mostQueued = std::max(mostQueued, IrcTestAccess::pendingLines(*connection));
            });
    }
    QObject context;
    int linesForTheWindow = 0;
    int mostPending = 0;
    std::size_t mostQueued = 0;
};

} // namespace

class TestFaultIrcFlood : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void floodPastThePaneLimit();
    void floodPastTheWaitingBound();

private:
    std::unique_ptr<ScriptedIrcServer> m_server;
    CIRCRView* m_pChannel = nullptr;
};

void TestFaultIrcFlood::initTestCase() {
    m_server = std::make_unique<ScriptedIrcServer>();
    QVERIFY(m_server->isListening());
    QString why;
    m_pChannel = joinScriptedChannel(*m_server, &why);
    QVERIFY2(m_pChannel, qPrintable(why));
    QVERIFY(waitForQuiet());
}

void TestFaultIrcFlood::cleanupTestCase() {
    closeAllWindows();
    m_server.reset();
}

void TestFaultIrcFlood::floodPastThePaneLimit() {
    CChatRichEdit* pane = m_pChannel->m_wndOutput;
    const int limit = pane->LineLimit();
    QCOMPARE(limit, ornex::limits::kPaneLines);
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    FloodWatch watch(connection, pane);

    const int lines = 3 * limit;
    std::string flood;
    for (int i = 0; i < lines; ++i)
        flood += message("line " + std::to_string(i));
    m_server->send(flood + "PING :behind\r\n");
    QVERIFY(m_server->waitForText("PONG :behind", 30000));
    QVERIFY(waitForQuiet());
    const QString last = shown(QStringLiteral("line %1").arg(lines - 1));
    QVERIFY(waitUntil([&] { return channelPane(m_pChannel).endsWith(last); }, 30000));

    // Every line was handed to the window; no more than the pane's limit ever waited in it.
    QCOMPARE(watch.linesForTheWindow, lines);
    QVERIFY2(watch.mostPending <= limit, qPrintable(QString::number(watch.mostPending)));
    // The pane shows its newest lines, in order.
    const QStringList kept = channelPane(m_pChannel).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(kept.size(), limit);
    QCOMPARE(kept.first(), shown(QStringLiteral("line %1").arg(lines - limit)).chopped(1));
    QCOMPARE(kept.last(), last.chopped(1));
}

void TestFaultIrcFlood::floodPastTheWaitingBound() {
    CChatRichEdit* pane = m_pChannel->m_wndOutput;
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    FloodWatch watch(connection, pane);

    // More lines than the connection keeps waiting; in the middle of them a join, an op and
    // a topic, which the window's header and list follow however the flood goes past them.
    const int lines = static_cast<int>(ornex::limits::kReceivedLinesWaiting) * 2;
    std::string flood;
    flood.reserve(static_cast<std::size_t>(lines) * 40);
    for (int i = 0; i < lines; ++i) {
        flood += message("f" + std::to_string(i));
        if (i == lines / 2) {
            flood += ":newcomer!~n@127.0.0.1 JOIN :#c\r\n";
            flood += std::string(":") + ScriptedIrcServer::kServerName + " MODE #c +o newcomer\r\n";
            flood += ":newcomer!~n@127.0.0.1 TOPIC #c :set during the flood\r\n";
        }
    }
    m_server->send(flood + "PING :after\r\n");
    QVERIFY(m_server->waitForText("PONG :after", 60000));
    QVERIFY(waitForQuiet());
    const QString last = shown(QStringLiteral("f%1").arg(lines - 1));
    QVERIFY(waitUntil([&] { return channelPane(m_pChannel).endsWith(last); }, 30000));

    // Each message was handed to the window, plus the join, the mode and the topic in words.
    QCOMPARE(watch.linesForTheWindow, lines + 3);
    QVERIFY(watch.mostPending <= pane->LineLimit());
    // What waited at once: the bound, and what one read of the socket brought past it (the
    // system's buffer and the socket's own, in lines of this flood's shortest).
    const std::size_t oneRead =
        (2 * ornex::limits::kReceiveSystemBytes + ornex::limits::kReceivePausedBytes) /
        message("f0").size();
    QVERIFY2(watch.mostQueued <= ornex::limits::kReceivedLinesWaiting + oneRead,
             qPrintable(QString::number(watch.mostQueued)));
    QVERIFY(members(m_pChannel).contains(QStringLiteral("@newcomer")));
    QCOMPARE(m_pChannel->m_wndTopic->toPlainText(), QStringLiteral("set during the flood"));
    QVERIFY(m_pChannel->m_wndCounts->text().startsWith(QStringLiteral("3 ")));
    QVERIFY(frame()->Irc()->IsConnected());
}

ORNEX_GUI_TEST_MAIN(TestFaultIrcFlood)
#include "tst_fault_irc_flood.moc"
