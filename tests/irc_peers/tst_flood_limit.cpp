// inspircd's flood limit is real: a client that writes many lines at once is disconnected,
// while one that writes through the send queue keeps its connection and every line arrives.
#include "InspircdServer.h"
#include "IrcTestClient.h"
#include "SendQueue.h"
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

// Writes what the queue gives until it is empty, waiting (with events running) for each
// wakeup, as the program's send timer does.
void drainPaced(irc::SendQueue& queue, IrcTestClient& client) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        for (const std::string& line : queue.due(Clock::now())) {
            client.sendRaw(line);
        }
        const auto wakeup = queue.nextWakeup();
        if (!wakeup || !client.isConnected()) {
            return;
        }
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(*wakeup - Clock::now());
        QTest::qWait(static_cast<int>(std::max<long long>(wait.count(), 0)) + 1);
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
        irc::SendQueue queue(std::chrono::steady_clock::now());
        std::string burst;
        auto send = [&](const std::string& line, irc::SendKind kind) {
            if (paced) {
                QCOMPARE(queue.push(line, kind), irc::CheckedLine::Whole);
            } else {
                burst += line;
            }
        };
        send("NICK " + nick + "\r\n", irc::SendKind::Command);
        send("USER " + nick + " 0 * :flood test\r\n", irc::SendKind::Command);
        if (paced) {
            drainPaced(queue, sender);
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
            drainPaced(queue, sender);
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
