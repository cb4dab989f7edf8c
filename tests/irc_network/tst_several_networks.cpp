// Several networks at once, against two real ngircd servers: each connection has its own
// server window, channel windows and answer bot; the same channel name on both stays two
// windows told apart by their network in the 窗口 menu and the status pane; closing one
// server window ends that connection and its windows and leaves the other one up.
#include "AnswerService.h"
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "CTheChildFrame.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"
#include "TopicField.h"

#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace testsupport;

namespace {

// The member list names nick (with or without its op or voice mark).
bool lists(const CIRCRView* window, const QString& nick) {
    for (const QString& entry : members(window)) {
        if (entry == nick || entry.mid(1) == nick)
            return true;
    }
    return false;
}

QString pane(const CIRCRView* window) {
    return window ? window->m_wndOutput->toPlainText() : QString();
}

// The entries of the 窗口 menu as it shows them when opened.
QStringList windowMenuEntries() {
    auto* menu = frame()->menuBar()->findChild<QMenu*>(QStringLiteral("windowMenu"));
    if (!menu)
        return {};
    emit menu->aboutToShow();
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << action->text();
    return entries;
}

} // namespace

class TestSeveralNetworks : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void sameChannelOnTwoNetworks();
    void closingOneServerWindowLeavesTheOther();
    void whoisAndErrorsWhereTheUserIs();
    void endedConnectionLeavesNothingStale();

private:
    // Connects a new server window to server as nick and joins channel by typing; returns
    // its connection.
    IrcConnection* connectAndJoin(const NgircdServer& server, const QString& nick,
                                  const std::string& channel);

    std::unique_ptr<NgircdServer> m_alpha;
    std::unique_ptr<NgircdServer> m_beta;
    std::unique_ptr<AnswerService> m_service;
};

void TestSeveralNetworks::initTestCase() {
    NgircdServer::Options alpha;
    alpha.network = QStringLiteral("AlphaNet");
    m_alpha = std::make_unique<NgircdServer>(alpha);
    QVERIFY2(m_alpha->start(), qPrintable(m_alpha->log()));
    NgircdServer::Options beta;
    beta.network = QStringLiteral("BetaNet");
    m_beta = std::make_unique<NgircdServer>(beta);
    QVERIFY2(m_beta->start(), qPrintable(m_beta->log()));
    m_service = std::make_unique<AnswerService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
}

void TestSeveralNetworks::cleanup() {
    QVERIFY(closeAllWindows());
    QVERIFY(frame()->Irc()->Connections().empty());
}

IrcConnection* TestSeveralNetworks::connectAndJoin(const NgircdServer& server, const QString& nick,
                                                   const std::string& channel) {
    QString why;
    if (!connectProgram(server.port(), nick, true, &why)) {
        qWarning("%s", qPrintable(why));
        return nullptr;
    }
    IrcConnection* connection = frame()->Irc()->CurrentConnection();
    // The network's name comes with the server's 005 lines.
    if (!waitUntil([&] { return connection->Chat().Support().Network().size() > 0; }) ||
        !typeJoin(channel) || !waitUntil([&] {
            CIRCRView* window =
                frame()->Irc()->FindChannelWindow(QString::fromStdString(channel), connection);
            return window && lists(window, nick);
        }))
        return nullptr;
    return connection;
}

void TestSeveralNetworks::sameChannelOnTwoNetworks() {
    IrcTestClient alphaPeer;
    QVERIFY(alphaPeer.connectTo(m_alpha->port()));
    QVERIFY(alphaPeer.registerAs("alice"));
    QVERIFY(alphaPeer.join("#same"));
    IrcTestClient betaPeer;
    QVERIFY(betaPeer.connectTo(m_beta->port()));
    QVERIFY(betaPeer.registerAs("bert"));
    QVERIFY(betaPeer.join("#same"));

    IrcConnection* alpha = connectAndJoin(*m_alpha, QStringLiteral("ornexa"), "#same");
    QVERIFY(alpha);
    IrcConnection* beta = connectAndJoin(*m_beta, QStringLiteral("ornexb"), "#same");
    QVERIFY(beta);
    QCOMPARE(frame()->Irc()->Connections().size(), std::size_t(2));
    QCOMPARE(alpha->NetworkName(), QStringLiteral("AlphaNet"));

    // Two windows of #same, one per connection, both titled as any channel window.
    CIRCRView* onAlpha = frame()->Irc()->FindChannelWindow(QStringLiteral("#same"), alpha);
    CIRCRView* onBeta = frame()->Irc()->FindChannelWindow(QStringLiteral("#same"), beta);
    QVERIFY(onAlpha && onBeta && onAlpha != onBeta);
    QCOMPARE(onAlpha->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - #same"));
    QCOMPARE(onBeta->parentWidget()->windowTitle(), QStringLiteral("ORNEX for IRC - #same"));
    // The names reply follows the own JOIN.
    QVERIFY(waitUntil([&] { return lists(onAlpha, QStringLiteral("alice")); }));
    QVERIFY(waitUntil([&] { return lists(onBeta, QStringLiteral("bert")); }));
    QVERIFY(!lists(onAlpha, QStringLiteral("bert")));
    QVERIFY(!lists(onBeta, QStringLiteral("alice")));

    // The 窗口 menu and the status pane name the network where the channel is on both.
    const QStringList entries = windowMenuEntries();
    QVERIFY2(entries.filter(QStringLiteral("ORNEX for IRC - #same (AlphaNet)")).size() == 1,
             qPrintable(entries.join(u'|')));
    QVERIFY2(entries.filter(QStringLiteral("ORNEX for IRC - #same (BetaNet)")).size() == 1,
             qPrintable(entries.join(u'|')));
    QVERIFY(activate(onAlpha));
    QVERIFY(waitUntil([&] {
        return frame()->PaneText(ID_INDICATOR_IRC) ==
               QStringLiteral("IRC服务器:127.0.0.1,端口:%1 (AlphaNet)").arg(m_alpha->port());
    }));
    QVERIFY(activate(onBeta));
    QVERIFY(waitUntil([&] {
        return frame()->PaneText(ID_INDICATOR_IRC) ==
               QStringLiteral("IRC服务器:127.0.0.1,端口:%1 (BetaNet)").arg(m_beta->port());
    }));

    // Traffic stays with its network.
    alphaPeer.sendLine("PRIVMSG #same :only on alpha");
    betaPeer.sendLine("PRIVMSG #same :only on beta");
    QVERIFY(waitUntil([&] { return pane(onAlpha).contains(QStringLiteral("only on alpha")); }));
    QVERIFY(waitUntil([&] { return pane(onBeta).contains(QStringLiteral("only on beta")); }));
    QVERIFY(!pane(onAlpha).contains(QStringLiteral("only on beta")));
    QVERIFY(!pane(onBeta).contains(QStringLiteral("only on alpha")));

    // A line typed in a window goes to its own network only.
    QVERIFY(activate(onAlpha));
    typeLine("typed on alpha");
    // Sent in the program's own colour, then the text.
    QVERIFY(alphaPeer.waitForText("typed on alpha"));

    // Each bot answers to its own nick on its own network, whichever window is active.
    const std::size_t betaMark = betaPeer.received().size();
    alphaPeer.sendLine("PRIVMSG #same :ornexa: what is the capital of France?");
    betaPeer.sendLine("PRIVMSG #same :ornexb: what is the capital of Japan?");
    // The other network's nick is nobody here.
    betaPeer.sendLine("PRIVMSG #same :ornexa: what is the capital of Italy?");
    QVERIFY(alphaPeer.waitForLine(
        [](const std::string& line) {
            return line.rfind(":ornexa!", 0) == 0 && line.find("Paris") != std::string::npos;
        },
        30000));
    QVERIFY(betaPeer.waitForLine(
        [](const std::string& line) {
            return line.rfind(":ornexb!", 0) == 0 && line.find("Tokyo") != std::string::npos;
        },
        30000));
    for (std::size_t i = betaMark; i < betaPeer.received().size(); ++i)
        QVERIFY2(betaPeer.received()[i].find("Rome") == std::string::npos,
                 betaPeer.received()[i].c_str());
}

void TestSeveralNetworks::closingOneServerWindowLeavesTheOther() {
    IrcTestClient alphaPeer;
    QVERIFY(alphaPeer.connectTo(m_alpha->port()));
    QVERIFY(alphaPeer.registerAs("amy"));
    QVERIFY(alphaPeer.join("#keep"));

    IrcConnection* alpha = connectAndJoin(*m_alpha, QStringLiteral("ornexgo"), "#keep");
    QVERIFY(alpha);
    IrcConnection* beta = connectAndJoin(*m_beta, QStringLiteral("ornexstay"), "#keep");
    QVERIFY(beta);
    typeLine("/msg somebody hello");
    QPointer<CIRCRView> alphaWindow = frame()->Irc()->FindChannelWindow("#keep", alpha);
    QPointer<CIRCRView> betaWindow = frame()->Irc()->FindChannelWindow("#keep", beta);
    QVERIFY(alphaWindow && betaWindow);

    // Closing alpha's server window: the server hears QUIT, its windows close.
    QPointer<CIRCView> alphaServer = frame()->Irc()->ServerView(alpha);
    QVERIFY(alphaServer);
    QPointer<QWidget> alphaFrame = alphaServer->parentWidget();
    alphaFrame->close();
    QVERIFY(alphaPeer.waitForLine([](const std::string& line) {
        return line.rfind(":ornexgo!", 0) == 0 && line.find(" QUIT ") != std::string::npos;
    }));
    QVERIFY(waitUntil([&] { return alphaFrame.isNull() && alphaWindow.isNull(); }));

    // Beta goes on: its window, its connection, its server window.
    QCOMPARE(frame()->Irc()->Connections().size(), std::size_t(1));
    QVERIFY(betaWindow);
    QVERIFY(beta->IsConnected());
    QVERIFY(frame()->Irc()->ServerView(beta));
    QCOMPARE(frame()->m_pServerFrame,
             qobject_cast<CTheChildFrame*>(frame()->Irc()->ServerView(beta)->parentWidget()));
    QVERIFY(frame()->Irc()->FindPrivateWindow("somebody", beta));
    // The channel is on one network now: no network in its menu entry.
    QVERIFY2(windowMenuEntries().filter(QStringLiteral("Net)")).isEmpty(),
             qPrintable(windowMenuEntries().join(u'|')));
}

void TestSeveralNetworks::whoisAndErrorsWhereTheUserIs() {
    IrcTestClient peer;
    QVERIFY(peer.connectTo(m_alpha->port()));
    QVERIFY(peer.registerAs("wendy"));
    IrcConnection* alpha = connectAndJoin(*m_alpha, QStringLiteral("ornexw"), "#who");
    QVERIFY(alpha);
    CIRCRView* window = frame()->Irc()->FindChannelWindow(QStringLiteral("#who"), alpha);
    QVERIFY(activate(window));

    // The replies in words in the window the /whois was typed in, none raw in the server's.
    typeLine("/whois wendy");
    QVERIFY(waitUntil([&] {
        return pane(window).contains(QStringLiteral("wendy 是 ~wendy@127.0.0.1（")) &&
               pane(window).contains(QStringLiteral("wendy 使用服务器 irc.ornex.test（")) &&
               pane(window).contains(QStringLiteral("wendy 的WHOIS信息结束\n"));
    }));
    const QString serverPane = frame()->Irc()->ServerView(alpha)->m_wndOutput->toPlainText();
    QVERIFY(!serverPane.contains(QStringLiteral(" 311 ")));
    QVERIFY(!serverPane.contains(QStringLiteral("wendy")));

    // An error that names a nick with no window: where the /whois was typed.
    typeLine("/whois ghost");
    QVERIFY(waitUntil(
        [&] { return pane(window).contains(QStringLiteral("没有这个昵称或频道：ghost\n")); }));
    // One that names an open window: there.
    typeLine("/msg phantom hello");
    CIRCRView* phantom = frame()->Irc()->FindPrivateWindow(QStringLiteral("phantom"), alpha);
    QVERIFY(phantom);
    QVERIFY(waitUntil(
        [&] { return pane(phantom).contains(QStringLiteral("没有这个昵称或频道：phantom\n")); }));
    QVERIFY(!pane(window).contains(QStringLiteral("phantom")));

    // Enter on an empty line or blanks sends nothing.
    QVERIFY(activate(window));
    const QString before = pane(window);
    for (const QString& blank : {QString(), QStringLiteral("   ")}) {
        window->m_wndInput->setText(blank);
        QTest::keyClick(window->m_wndInput, Qt::Key_Return);
    }
    typeLine("after the blanks");
    QVERIFY(peer.join("#who"));
    const auto next = peer.waitForLine(
        [](const std::string& line) { return line.find("PRIVMSG #who") != std::string::npos; });
    QVERIFY(next);
    QVERIFY2(next->find("after the blanks") != std::string::npos, next->c_str());
    QCOMPARE(pane(window).mid(before.size()).count(QStringLiteral("<ornexw>>>")), 1);
}

void TestSeveralNetworks::endedConnectionLeavesNothingStale() {
    IrcTestClient peer;
    QVERIFY(peer.connectTo(m_alpha->port()));
    QVERIFY(peer.registerAs("sam"));
    QVERIFY(peer.join("#stale"));
    IrcConnection* first = connectAndJoin(*m_alpha, QStringLiteral("ornexs"), "#stale");
    QVERIFY(first);
    QPointer<CIRCRView> window = frame()->Irc()->FindChannelWindow(QStringLiteral("#stale"), first);
    QVERIFY(window && window->m_wndMembers->isEnabled());
    // The member list, the topic and the counts above them: greyed together.
    const auto greyed = [&] {
        return !window->m_wndMembers->isEnabled() && !window->m_wndTopic->isEnabled() &&
               !window->m_wndCounts->isEnabled();
    };
    const auto live = [&] {
        return window->m_wndMembers->isEnabled() && window->m_wndTopic->isEnabled() &&
               window->m_wndCounts->isEnabled();
    };
    QVERIFY(live());

    // /quit: the window says so on a line of its own, its members are greyed, and what is
    // typed there is answered, not sent.
    frame()->Irc()->HandleInputLine(QStringLiteral("/quit"), nullptr, first);
    QVERIFY(peer.waitForText(":ornexs!"));
    const QString ended = QStringLiteral("\n与服务器的连接已结束，已不在该频道。\n");
    QVERIFY(waitUntil([&] { return pane(window).endsWith(ended); }));
    QVERIFY(greyed());
    QVERIFY(activate(window));
    typeLine("anyone?");
    QVERIFY(pane(window).endsWith(ended + QStringLiteral("未加入该频道\n")));

    // A new connection to the same server and port rejoins the channel in the same window.
    QString why;
    QVERIFY2(connectProgram(m_alpha->port(), QStringLiteral("ornexs"), true, &why),
             qPrintable(why));
    IrcConnection* second = frame()->Irc()->CurrentConnection();
    QVERIFY(second != first);
    QVERIFY(waitUntil([&] { return window && window->Connection() == second; }));
    QVERIFY(peer.waitForLine([](const std::string& line) {
        return line.rfind(":ornexs!", 0) == 0 && line.find(" JOIN ") != std::string::npos;
    }));
    QVERIFY(waitUntil([&] { return live() && lists(window, QStringLiteral("sam")); }));
    QCOMPARE(frame()->Irc()->FindChannelWindow(QStringLiteral("#stale"), second), window.data());
    // The line typed while it had left never went out.
    for (const std::string& line : peer.received())
        QVERIFY2(line.find("anyone?") == std::string::npos, line.c_str());

    // The server goes away: said and greyed again; it comes back: rejoined on its own.
    m_alpha->crash();
    QVERIFY(waitUntil([&] { return pane(window).endsWith(ended); }));
    QVERIFY(greyed());
    QVERIFY2(m_alpha->restart(), qPrintable(m_alpha->log()));
    QVERIFY(waitUntil(live, 30000));
    QVERIFY(
        waitUntil([&] { return pane(window).endsWith(QStringLiteral("ornexs 加入了 #stale\n")); }));
    QCOMPARE(window->Connection(), second);
}

ORNEX_GUI_TEST_MAIN(TestSeveralNetworks)
#include "tst_several_networks.moc"
