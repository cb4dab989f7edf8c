// inspircd's flood limit is real: a client that writes many lines at once is disconnected,
// while one that writes through the connection's upkeep (its send queue) keeps its
// connection and every line arrives.
#include "ConnectionUpkeep.h"
#include "InspircdServer.h"
#include "IrcTestClient.h"
#include "TestSupport.h"
#include "core/Limits.h"

#include <QTest>

#include <chrono>
#include <string>

using testsupport::InspircdServer;
using testsupport::IrcTestClient;

namespace {

const std::string kChannel = "#flood";

bool isFromSender(const std::string& line, const std::string& nick) {
    return line.rfind(":" + nick + "!", 0) == 0 &&
           line.find(" PRIVMSG " + kChannel) != std::string::npos;
}

// Runs the upkeep as the server window does: received lines go in, the timer fires at each
// wakeup, and what comes out is written; until nothing waits in the send queue.
void runUntilSent(irc::ConnectionUpkeep& upkeep, IrcTestClient& client, std::size_t& fed) {
    using Clock = std::chrono::steady_clock;
    const auto write = [&](const irc::UpkeepOutput& out) {
        for (const std::string& line : out.write) {
            client.sendRaw(line);
        }
    };
    while (upkeep.waiting() > 0 && client.isConnected()) {
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
            upkeep.nextWakeup() - Clock::now());
        QTest::qWait(static_cast<int>(std::max<long long>(wait.count(), 0)) + 1);
        for (; fed < client.received().size(); ++fed) {
            write(upkeep.onMessage(irc::SplitIrcMessage(client.received()[fed]), Clock::now()));
        }
        write(upkeep.onTimer(Clock::now()));
    }
}

} // namespace

class FloodLimitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(m_server.start(), qPrintable(m_server.log()));
        QVERIFY(m_watcher.connectTo(m_server.port()));
        QVERIFY(m_watcher.registerAs("watcher"));
        QVERIFY(m_watcher.join(kChannel));
    }

    void senders_data() {
        QTest::addColumn<bool>("paced");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("keepsConnection");
        // The paced sender writes more lines than the threshold allows at once, registration
        // and JOIN included, so only the pacing can keep it connected.
        QTest::newRow("thirty at once") << false << 30 << false;
        QTest::newRow("twelve at once") << false << 12 << false;
        QTest::newRow("through the send queue") << true << 12 << true;
    }

    void senders() {
        QFETCH(bool, paced);
        QFETCH(int, lines);
        QFETCH(bool, keepsConnection);
        const std::string nick = (paced ? "paced" : "burst") + std::to_string(lines);
        const InspircdServer::Options limits;
        QVERIFY(lines + 3 > limits.threshold);

        IrcTestClient sender;
        QVERIFY(sender.connectTo(m_server.port()));
        irc::ReconnectPlan plan;
        irc::ConnectionUpkeep upkeep(nick, 0, plan, std::chrono::steady_clock::now(), {});
        std::size_t fed = 0;
        std::string burst;
        auto send = [&](const std::string& line, irc::SendKind kind) {
            if (!paced) {
                burst += line;
                return;
            }
            for (const std::string& out :
                 upkeep.send(line, kind, std::chrono::steady_clock::now()).write) {
                sender.sendRaw(out);
            }
        };
        send("NICK " + nick + "\r\n", irc::SendKind::Command);
        send("USER " + nick + " 0 * :flood test\r\n", irc::SendKind::Command);
        if (paced) {
            runUntilSent(upkeep, sender, fed);
        } else {
            sender.sendRaw(burst);
            burst.clear();
        }
        QVERIFY(sender.waitForText(" 001 "));
        send("JOIN " + kChannel + "\r\n", irc::SendKind::Command);
        for (int i = 1; i <= lines; ++i) {
            send("PRIVMSG " + kChannel + " :answer " + std::to_string(i) + "\r\n",
                 irc::SendKind::Bot);
        }
        if (paced) {
            runUntilSent(upkeep, sender, fed);
        } else {
            sender.sendRaw(burst);
        }

        if (keepsConnection) {
            // Every line reached the channel, and the server still answers.
            for (int i = 1; i <= lines; ++i) {
                const std::string text = "answer " + std::to_string(i);
                QVERIFY2(m_watcher.waitForLine([&](const std::string& line) {
                    return isFromSender(line, nick) &&
                           line.find(":" + text + "\r\n") != std::string::npos;
                }),
                         text.c_str());
            }
            sender.sendLine("PING :still-there");
            QVERIFY(sender.waitForText("still-there"));
            QVERIFY(sender.isConnected());
            for (const std::string& line : sender.received()) {
                QVERIFY2(line.rfind("ERROR", 0) != 0, line.c_str());
            }
        } else {
            QVERIFY(sender.waitForText("Excess Flood"));
            QVERIFY(testsupport::waitUntil([&] { return !sender.isConnected(); }));
            // The server cut the flood short: not every line reached the channel.
            sender.disconnect();
            m_watcher.sendLine("PING :watcher-mark");
            QVERIFY(m_watcher.waitForText("watcher-mark"));
            int arrived = 0;
            for (const std::string& line : m_watcher.received()) {
                arrived += isFromSender(line, nick) ? 1 : 0;
            }
            QVERIFY2(arrived < lines, qPrintable(QString::number(arrived)));
        }
    }

    void cleanupTestCase() { m_server.stop(); }

private:
    InspircdServer m_server;
    IrcTestClient m_watcher;
};

QTEST_GUILESS_MAIN(FloodLimitTest)
#include "tst_flood_limit.moc"
