// The connection's upkeep against real servers: a taken nickname retried until ngircd takes
// one, or given up; a ban from inspircd and an operator's kill on ngircd that stop the
// reconnects; a CTCP VERSION answered through the server. Every line goes through the real
// cores, as the server window will run them.
#include "Ctcp.h"
#include "InspircdServer.h"
#include "IrcMessage.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "NickRetry.h"
#include "OutgoingLines.h"
#include "Reconnect.h"
#include "TestSupport.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

using testsupport::InspircdServer;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;

namespace {

// One client's upkeep cores, fed with every line it receives.
struct Upkeep {
    explicit Upkeep(const std::string& nick) : tracker(nick) {}

    // Feeds line to the cores and writes what they ask for; returns the nickname event.
    irc::NickEvent feed(const std::string& line, IrcTestClient& client) {
        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        const irc::NickEvent event = tracker.onMessage(message);
        // The tracker must see the line first: current() then already gives the nickname as it
        // stands after this line, and the plan judges the line against that one.
        plan.onMessage(message, tracker.current());
        // A refusal is answered at once with the tracker's next nickname. If BuildNickLine gives
        // no line for it, nothing is sent.
        if (event.kind == irc::NickEvent::Retry) {
            if (const auto nickLine = irc::BuildNickLine(event.nick)) {
                client.sendRaw(*nickLine);
            }
        }
        // The reply goes to the nickname in the line's prefix, and only when the line parses as
        // CTCP and CtcpReplyLine has an answer for it.
        if (const auto ctcp = irc::ParseCtcp(message)) {
            if (const auto reply =
                    irc::CtcpReplyLine(irc::PrefixNick(message.prefix), *ctcp, "now")) {
                client.sendRaw(*reply);
            }
        }
        // Events of every kind are kept, None included, so tried() has to filter them.
        events.push_back(event);
        return event;
    }

    // Registers as the tracker's nickname, retrying; returns the last nickname event.
    irc::NickEvent registerOn(quint16 port, IrcTestClient& client) {
        // On a failed connect no line is fed, so events stays empty and the caller gets a default
        // event.
        if (!client.connectTo(port)) {
            return {};
        }
        // The first nickname comes from the tracker, so the server and the tracker start from the
        // same one.
        client.sendLine("NICK " + tracker.current());
        client.sendLine("USER ornex 0 * :upkeep test");
        irc::NickEvent last;
        // Each line overwrites last, and a Retry does not end the wait, so one call covers the
        // whole run of refusals. The result of the wait is not checked: on a timeout the caller
        // gets the event of the last line fed.
        client.waitForLine([&](const std::string& line) {
            last = feed(line, client);
            return last.kind == irc::NickEvent::Registered || last.kind == irc::NickEvent::GaveUp ||
                   line.rfind("ERROR", 0) == 0;
        });
        return last;
    }

    // Lists the nicknames asked for after a refusal, in order. The first one is missing because
    // registerOn sends it without a Retry event.
    std::vector<std::string> tried() const {
        std::vector<std::string> nicks;
        for (const irc::NickEvent& e : events) {
            if (e.kind == irc::NickEvent::Retry) {
                nicks.push_back(e.nick);
            }
        }
        return nicks;
    }

    irc::NickTracker tracker;
    irc::ReconnectPlan plan;
    std::vector<irc::NickEvent> events;
};

} // namespace

// The tests share one ngircd, except the ban and crash tests, which start servers of their own
// because they need a banned user or bring the server down.
class UpkeepRealTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        NgircdServer::Options options;
        // killStopsReconnecting needs an operator account on the shared server.
        options.oper = true;
        m_ngircd = std::make_unique<NgircdServer>(options);
        QVERIFY2(m_ngircd->start(), qPrintable(m_ngircd->log()));
    }

    void takenNickname_data() {
        QTest::addColumn<int>("taken");        // how many of the candidates others hold
        QTest::addColumn<QString>("expected"); // the nickname in use, or "" for giving up
        QTest::newRow("free") << 0 << "ornex";
        QTest::newRow("taken once") << 1 << "ornex_";
        // Candidates count from 0, the wanted nickname itself: with 0, 1 and 2 held, the first
        // free one is candidate 3, "ornex2".
        QTest::newRow("taken three times") << 3 << "ornex2";
        QTest::newRow("every candidate taken") << 6 << "";
    }

    void takenNickname() {
        QFETCH(int, taken);
        QFETCH(QString, expected);
        // These clients have to stay connected while the retries run, since they are what keeps
        // the nicknames taken.
        std::vector<std::unique_ptr<IrcTestClient>> holders;
        for (int i = 0; i < taken; ++i) {
            holders.push_back(std::make_unique<IrcTestClient>());
            QVERIFY(holders.back()->connectTo(m_ngircd->port()));
            QVERIFY(holders.back()->registerAs(*irc::NickCandidate("ornex", i, 0)));
        }
        IrcTestClient client;
        Upkeep upkeep("ornex");
        const irc::NickEvent last = upkeep.registerOn(m_ngircd->port(), client);
        // Each refusal costs one retry until the limit: 0 taken gives 0 retries, 3 taken gives 3,
        // and 6 taken gives no more than kNickRetries.
        QCOMPARE(static_cast<int>(upkeep.tried().size()), std::min(taken, irc::kNickRetries));
        if (expected.isEmpty()) {
            QCOMPARE(last.kind, irc::NickEvent::GaveUp);
            QVERIFY(!upkeep.tracker.registered());
            QVERIFY(client.isConnected()); // still open for /nick
            // The user picks another one and the server takes it.
            client.sendLine("NICK chosen");
            // USER was already sent, so an accepted NICK is all the server still needs. The
            // tracker must report Registered even after GaveUp.
            QVERIFY(client.waitForLine([&](const std::string& line) {
                return upkeep.feed(line, client).kind == irc::NickEvent::Registered;
            }));
            QCOMPARE(upkeep.tracker.current(), std::string("chosen"));
            return;
        }
        QCOMPARE(last.kind, irc::NickEvent::Registered);
        QCOMPARE(QString::fromStdString(upkeep.tracker.current()), expected);
        // An own NICK change later is followed too.
        client.sendLine("NICK renamed");
        // The tracker learns of the change from the server's line, not from the one sent, so the
        // wait has to go through feed().
        QVERIFY(client.waitForLine([&](const std::string& line) {
            return upkeep.feed(line, client).kind == irc::NickEvent::Changed;
        }));
        QCOMPARE(upkeep.tracker.current(), std::string("renamed"));
    }

    void ctcpVersionAnsweredThroughTheServer() {
        IrcTestClient client;
        Upkeep upkeep("versioned");
        QCOMPARE(upkeep.registerOn(m_ngircd->port(), client).kind, irc::NickEvent::Registered);
        IrcTestClient asker;
        QVERIFY(asker.connectTo(m_ngircd->port()));
        QVERIFY(asker.registerAs("asker"));
        asker.sendLine("PRIVMSG versioned :\x01VERSION\x01");
        // feed() runs before the text is looked for, so the reply has been written by the time the
        // wait ends.
        QVERIFY(client.waitForLine([&](const std::string& line) {
            upkeep.feed(line, client);
            return line.find("VERSION") != std::string::npos;
        }));
        const auto reply = asker.waitForText("NOTICE asker :\x01VERSION ORNEX 1.0\x01");
        QVERIFY(reply);
        // The prefix shows that the server relayed the notice as coming from the client under
        // test.
        QVERIFY2(reply->rfind(":versioned!", 0) == 0, reply->c_str());
    }

    void killStopsReconnecting() {
        IrcTestClient victim;
        Upkeep upkeep("victim");
        QCOMPARE(upkeep.registerOn(m_ngircd->port(), victim).kind, irc::NickEvent::Registered);
        IrcTestClient oper;
        QVERIFY(oper.connectTo(m_ngircd->port()));
        QVERIFY(oper.registerAs("oper"));
        oper.sendLine(std::string("OPER ") + NgircdServer::kOperName + " " +
                      NgircdServer::kOperPassword);
        // 381 is the server's confirmation of operator status, without which the KILL would be
        // refused.
        QVERIFY(oper.waitForText(" 381 "));
        oper.sendLine("KILL victim :test over");
        // Every line up to the closing ERROR is fed, so the plan has the server's reasons before
        // onEnded() asks for its decision.
        QVERIFY(victim.waitForLine([&](const std::string& line) {
            upkeep.feed(line, victim);
            return line.rfind("ERROR", 0) == 0;
        }));
        QVERIFY(testsupport::waitUntil([&] { return !victim.isConnected(); }));
        const irc::ReconnectPlan::Decision decision = upkeep.plan.onEnded();
        QCOMPARE(decision.why, irc::ConnectionEnd::Killed);
        // An empty retryIn means no further attempt.
        QVERIFY(!decision.retryIn);
    }

    void banStopsReconnecting() {
        InspircdServer::Options options;
        // The ban matches the user name that registerOn sends in USER, not the nickname "banned".
        options.bannedUser = QStringLiteral("ornex");
        InspircdServer server(options);
        QVERIFY2(server.start(), qPrintable(server.log()));
        IrcTestClient client;
        Upkeep upkeep("banned");
        const irc::NickEvent last = upkeep.registerOn(server.port(), client);
        QCOMPARE(last.kind, irc::NickEvent::None); // the ERROR ended the registration
        QVERIFY(testsupport::waitUntil([&] { return !client.isConnected(); }));
        const irc::ReconnectPlan::Decision decision = upkeep.plan.onEnded();
        QCOMPARE(decision.why, irc::ConnectionEnd::Banned);
        QVERIFY(!decision.retryIn);
    }

    void crashIsRetried() {
        // The same cores see a crashed server as lost: retried after the first wait.
        NgircdServer server;
        QVERIFY2(server.start(), qPrintable(server.log()));
        IrcTestClient client;
        Upkeep upkeep("survivor");
        QCOMPARE(upkeep.registerOn(server.port(), client).kind, irc::NickEvent::Registered);
        // feed() never tells the plan about a registration, so the test does it here, before the
        // connection is lost.
        upkeep.plan.onRegistered();
        server.crash();
        QVERIFY(testsupport::waitUntil([&] { return !client.isConnected(); }));
        const irc::ReconnectPlan::Decision decision = upkeep.plan.onEnded();
        QCOMPARE(decision.why, irc::ConnectionEnd::Lost);
        QCOMPARE(decision.retryIn,
                 std::optional<std::chrono::milliseconds>(std::chrono::seconds(1)));
        QVERIFY2(server.restart(), qPrintable(server.log()));
        // A new client with new cores shows that the restarted server accepts the same nickname
        // again.
        IrcTestClient again;
        Upkeep second("survivor");
        QCOMPARE(second.registerOn(server.port(), again).kind, irc::NickEvent::Registered);
    }

    // Ends the shared server after the last test instead of leaving it to the destructor of the
    // test object.
    void cleanupTestCase() { m_ngircd.reset(); }

private:
    std::unique_ptr<NgircdServer> m_ngircd;
};

QTEST_GUILESS_MAIN(UpkeepRealTest)
#include "tst_upkeep_real.moc"
