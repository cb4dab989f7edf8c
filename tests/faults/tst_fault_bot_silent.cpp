// 1,500 questions to the answer bot in one burst, 15 from each of 100 askers, while the
// service accepts every connection and never answers. The connection asks no more questions
// than its send queue has room for answers (a few from each asker at first, then only new
// askers'), the questions the service can take run (at most a handful at once), the rest are
// refused and the channel hears that the bot is busy; the connection keeps answering PING,
// every question asked ends by its deadline with "查询失败", none of those dropped, and once
// the service answers again a later question gets its answer.
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "QuestionPool.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"
#include "core/Limits.h"
#include "qa/core/ServiceEndpoint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

using namespace faulttest;
using testsupport::ScriptedIrcServer;
using testsupport::waitUntil;

namespace {

constexpr int kAskers = 100;
constexpr int kQuestionsEach = 15;
constexpr int kQuestions = kAskers * kQuestionsEach;

std::string PeerPrefix(int asker) {
    const std::string nick = "peer" + std::to_string(asker);
    return ":" + nick + "!~" + nick + "@127.0.0.1 ";
}

// Inodes of the sockets this process holds open.
QSet<QString> OwnSocketInodes() {
    QSet<QString> inodes;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System)) {
        const QString target = fd.symLinkTarget().section(u'/', -1);
        if (target.startsWith(QLatin1String("socket:[")))
            inodes.insert(target.mid(8).chopped(1));
    }
    return inodes;
}

// The program's connections to 127.0.0.1:port that are open now, as the kernel lists them
// (the program and this test are one process; the table holds every process's sockets).
int OpenConnectionsTo(quint16 port) {
    QFile table(QStringLiteral("/proc/self/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QSet<QString> own = OwnSocketInodes();
    const QString remote =
        QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    // The kernel writes the table in pieces while sockets come and go, and a piece can begin
    // with lines already given: each socket is counted once, by its inode.
    QSet<QString> open;
    table.readLine(); // the column names
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(u' ');
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid timeout inode; 01 is
        // ESTABLISHED.
        if (fields.size() > 9 && fields[2] == remote && fields[3] == QLatin1String("01") &&
            own.contains(fields[9]))
            open.insert(fields[9]);
    }
    return static_cast<int>(open.size());
}

// Accepts every connection and never sends a byte. Watches how many of the program's
// connections to it are open at once.
class SilentService : public QObject {
public:
    SilentService() {
        m_server.setMaxPendingConnections(100000);
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                ++m_accepted;
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        // The kernel lists the table in pieces, so one reading can catch a socket closing
        // and the next one opening; two readings in a row agree on what really was open.
        connect(&m_watch, &QTimer::timeout, this, [this] {
            const int open = std::min(OpenConnectionsTo(port()), OpenConnectionsTo(port()));
            m_mostOpen = std::max(m_mostOpen, open);
        });
        m_watch.start(20);
    }
    quint16 port() const { return m_server.serverPort(); }
    int accepted() const { return m_accepted; }
    int mostOpen() const { return m_mostOpen; }

private:
    QTcpServer m_server;
    QTimer m_watch;
    int m_accepted = 0;
    int m_mostOpen = 0;
};

int countSent(const std::vector<std::string>& lines, std::size_t from, const std::string& text) {
    int count = 0;
    for (std::size_t i = from; i < lines.size(); ++i)
        count += lines[i].rfind("PRIVMSG #c :", 0) == 0 && lines[i].find(text) != std::string::npos;
    return count;
}

} // namespace

class TestFaultBotSilent : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void manyQuestionsToASilentService();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<ScriptedIrcServer> m_server;
};

void TestFaultBotSilent::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_server = std::make_unique<ScriptedIrcServer>();
    QVERIFY(m_server->isListening());
    QString why;
    QVERIFY2(joinScriptedChannel(*m_server, &why, true), qPrintable(why));
}

void TestFaultBotSilent::cleanupTestCase() {
    closeAllWindows();
    qa::ClearServiceEndpoint();
    m_server.reset();
    m_boxes.reset();
}

void TestFaultBotSilent::manyQuestionsToASilentService() {
    SilentService silent;
    QVERIFY(silent.port() != 0);
    qa::SetServiceEndpoint(qa::QaEndpoint{"127.0.0.1", silent.port()});
    const std::size_t mark = m_server->received().size();

    std::string burst;
    for (int n = 0; n < kQuestions; ++n)
        burst += PeerPrefix(n % kAskers) + "PRIVMSG #c :me,what is " + std::to_string(n) + "?\r\n";
    UiStallProbe probe;
    m_server->send(burst + "PING :after-the-burst\r\n");

    // PING is answered at once, whatever waits behind it.
    QElapsedTimer clock;
    clock.start();
    QVERIFY(m_server->waitForLine(
        [](const std::string& line) { return line == "PONG :after-the-burst\r\n"; }));
    qInfo("PONG %lld ms after the burst was sent", static_cast<long long>(clock.elapsed()));

    const std::string busy = platform::ToGbk(QStringLiteral("查询繁忙，请稍后再问"));

    // Every question that was taken ends by its deadline with "查询失败", no box shown: sent,
    // or still waiting in the send queue; none is dropped, as the connection asked no more
    // than the queue has room for. The first askers were asked a few each, then only askers
    // owed nothing, up to the connection's last bound.
    const std::string failed = platform::ToGbk(QStringLiteral("查询失败"));
    QVERIFY(waitUntil([] { return QuestionPool::Instance()->InFlight() == 0; },
                      static_cast<int>(ornex::limits::kChannelQuestionDeadline.count()) * 3));
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    QVERIFY(connection && connection->IsConnected());
    static const QRegularExpression droppedText(QStringLiteral("丢弃了最早的 (\\d+) 行"));
    int dropped = 0;
    int sent = 0;
    int taken = 0;
    const auto count = [&] {
        dropped = 0;
        for (auto it = droppedText.globalMatch(serverPane()); it.hasNext();)
            dropped += it.next().captured(1).toInt();
        sent = countSent(m_server->received(), mark, failed);
        taken = sent + static_cast<int>(connection->AnswersWaiting()) + dropped;
        return taken >= ornex::limits::kConnectionAnswersOwedMost;
    };
    // The pool's last replies still travel to the UI thread, the send queue and the server.
    waitUntil(count, 10000);
    const int busySent = countSent(m_server->received(), mark, busy);
    const std::size_t busyWaiting =
        IrcTestAccess::waitingToSend(*connection) - connection->AnswersWaiting();
    qInfo("%d questions taken (%d sent), %d busy notices sent, %d connections at most, UI "
          "thread held %lld ms at most",
          taken, sent, busySent, silent.mostOpen(), static_cast<long long>(probe.longestGapMs()));
    QCOMPARE(taken, ornex::limits::kConnectionAnswersOwedMost);
    QCOMPARE(dropped, 0);
    // Told busy: a notice to the channel sent or waiting, never one per refused question.
    QVERIFY(busySent + static_cast<int>(busyWaiting) >= 1);
    QVERIFY(busySent <= kAskers);
    QVERIFY(IrcTestAccess::waitingToSend(*connection) <=
            std::size_t(ornex::limits::kSendQueueBotLines));
    QVERIFY(silent.mostOpen() > 0);
    QVERIFY(silent.mostOpen() <= ornex::limits::kQuestionsAtOnce);
    QVERIFY(silent.accepted() <= taken);
    QCOMPARE(m_boxes->texts(), QStringList());

    // The service answers again: a later question gets its answer.
    const FaultService answering([] {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>Back again.</p>"));
        return script;
    });
    QVERIFY(answering.ready());
    m_server->send(PeerPrefix(kAskers) + "PRIVMSG #c :me,are you back?\r\n");
    // Behind at most one line of each asker the send queue still holds, paced.
    const int drain = static_cast<int>(ornex::limits::kSendInterval.count()) *
                      (ornex::limits::kSendQueueBotLines + 5);
    QVERIFY(m_server->waitForLine(
        [](const std::string& line) {
            return line.rfind("PRIVMSG #c :", 0) == 0 &&
                   line.find("Back again.") != std::string::npos;
        },
        drain));
    QVERIFY(frame()->Irc()->IsConnected());
}

ORNEX_GUI_TEST_MAIN(TestFaultBotSilent)
#include "tst_fault_bot_silent.moc"
