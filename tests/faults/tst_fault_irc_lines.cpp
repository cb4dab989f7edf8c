// A scripted IRC server sends the program what no good server would: a 100 KB line, NUL
// bytes, invalid GBK sequences, lines that are a prefix only, a names reply of 2,000 members.
// Each bad line is followed, in the same write, by a normal message: it must be shown, so the
// connection survived and nothing after the bad line was lost.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "FaultTesting.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcTestAccess.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>

#include <memory>

using namespace faulttest;
using testsupport::ScriptedIrcServer;
using testsupport::waitUntil;

namespace {

const std::string kPeer = ":peer!~peer@127.0.0.1 ";
const std::string kNotice = std::string(":") + ScriptedIrcServer::kServerName + " NOTICE me :";

std::string message(const std::string& text) {
    return kPeer + "PRIVMSG #c :" + text + "\r\n";
}

QString shown(const QString& text) {
    return QStringLiteral(" <peer>>> ") + text + u'\n';
}

} // namespace

class TestFaultIrcLines : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void badLineThenMessage_data();
    void badLineThenMessage();
    void pingAnsweredExactly_data();
    void pingAnsweredExactly();
    void namesReplyOfTwoThousand();
    void answerTargetsNeverCut_data();
    void answerTargetsNeverCut();
    void questionInTheJoinReadAnswered();
    void questionDuringAFloodAnswered();
    void programLinesStayWithinLimits();
    void serverClosesInTheMiddleOfALine();

private:
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
    std::unique_ptr<ScriptedIrcServer> m_server;
    CIRCRView* m_pChannel = nullptr;
};

void TestFaultIrcLines::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
    m_server = std::make_unique<ScriptedIrcServer>();
    QVERIFY(m_server->isListening());
    QString why;
    m_pChannel = joinScriptedChannel(*m_server, &why);
    QVERIFY2(m_pChannel, qPrintable(why));
    // The greeting shows as the user's own line.
    QVERIFY(waitUntil([&] {
        return channelPane(m_pChannel)
            .startsWith(QStringLiteral("me 加入了 #c\n<me>>> hello,I'm clever Dick"));
    }));
}

void TestFaultIrcLines::cleanupTestCase() {
    closeAllWindows();
    m_server.reset();
    m_boxes.reset();
}

void TestFaultIrcLines::badLineThenMessage_data() {
    QTest::addColumn<bool>("serverActive"); // else the channel window is
    QTest::addColumn<QByteArray>("bytes");
    // What each pane shows of the bad line (regular expressions of the whole addition).
    QTest::addColumn<QString>("inChannel");
    QTest::addColumn<QString>("inServer");

    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    const std::string longText(100 * 1024, 'A');
    const QString nothing = QStringLiteral("");
    const QString ffd = QStringLiteral("\uFFFD");

    // The channel window is active: lines without a window of their own go there.
    QTest::newRow("100 KB message, shown cut")
        << false << bytes(message(longText)) << QStringLiteral("^ <peer>>> A{100,65535}\n$")
        << nothing;
    QTest::newRow("100 KB of bytes that are no message")
        << false << bytes(longText + "\r\n") << nothing << nothing;
    QTest::newRow("NUL inside a message ends what is kept of it")
        << false << bytes(message(std::string("hi\0there", 8)))
        << QStringLiteral("^ <peer>>> hi\n$") << nothing;
    QTest::newRow("NUL before a whole message")
        << false << bytes(std::string("\0", 1) + message("hidden")) << nothing << nothing;
    QTest::newRow("NUL bytes only")
        << false << bytes(std::string("\0\0\0\r\n", 5)) << nothing << nothing;
    QTest::newRow("invalid GBK in a message")
        << false << bytes(message("bad \x81 \xFF end"))
        << QStringLiteral("^ <peer>>> bad %1 %1 end\n$").arg(ffd) << nothing;
    QTest::newRow("GBK lead byte right before the line end")
        << false << bytes(message("cut \x81")) << QStringLiteral("^ <peer>>> cut %1\n$").arg(ffd)
        << nothing;
    QTest::newRow("valid GBK around a bad byte")
        << false << bytes(message("\xC4\xE3\xBA\xC3\x80\xFF\xCA\xC0\xBD\xE7"))
        << QStringLiteral("^ <peer>>> 你好.*%1世界\n$").arg(ffd) << nothing;
    QTest::newRow("prefix only") << false << bytes(":x\r\n") << nothing << nothing;
    QTest::newRow("colon only") << false << bytes(":\r\n") << nothing << nothing;
    QTest::newRow("prefix and PRIVMSG, no target")
        << false << bytes(":x PRIVMSG\r\n") << nothing << nothing;
    QTest::newRow("PRIVMSG without text")
        << false << bytes(kPeer + "PRIVMSG #c\r\n") << nothing << nothing;
    QTest::newRow("empty lines") << false << bytes("\r\n\n\r\n") << nothing << nothing;

    // The server window is active: a line without a command shows nowhere, a server's notice
    // shows in the server window in words.
    QTest::newRow("server: prefix only") << true << bytes(":x\r\n") << nothing << nothing;
    QTest::newRow("server: 100 KB notice, shown cut")
        << true << bytes(kNotice + longText + "\r\n") << nothing
        << QStringLiteral("^-irc\\.scripted\\.test- A{1000,65535}\n$");
    QTest::newRow("server: NUL in a notice")
        << true << bytes(kNotice + std::string("kept\0dropped\r\n", 14)) << nothing
        << QStringLiteral("^-irc\\.scripted\\.test- kept\n$");
    QTest::newRow("server: invalid GBK in a notice")
        << true << bytes(kNotice + "bad\xFF\x81\x30 end\r\n") << nothing
        << QStringLiteral("^-irc\\.scripted\\.test- bad") + ffd + ffd + "0 end\n$";
}

void TestFaultIrcLines::badLineThenMessage() {
    QFETCH(bool, serverActive);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, inChannel);
    QFETCH(QString, inServer);

    QWidget* active = serverActive ? static_cast<QWidget*>(serverView()) : m_pChannel;
    if (static_cast<QWidget*>(frame()->GetActiveView()) != active) {
        QVERIFY(activate(active));
        QVERIFY(waitForQuiet());
    }
    static int count = 0;
    const std::string after = "after " + std::to_string(++count);
    const qsizetype channelBefore = channelPane(m_pChannel).size();
    const qsizetype serverBefore = serverPane().size();

    // The bad bytes and a good message behind them, in one write.
    m_server->send(bytes.toStdString() + message(after));
    const QString marker = shown(QString::fromStdString(after));
    QVERIFY(waitUntil([&] { return channelPane(m_pChannel).endsWith(marker); }));
    // Each pane writes on its own turn: what the server pane still has waiting goes in now.
    serverView()->m_wndOutput->Flush();

    QString channelAdded = channelPane(m_pChannel).mid(channelBefore);
    channelAdded.chop(marker.size());
    const QString serverAdded = serverPane().mid(serverBefore);
    QVERIFY2(QRegularExpression(inChannel).match(channelAdded).hasMatch(),
             qPrintable(channelAdded.left(300)));
    QVERIFY2(QRegularExpression(inServer).match(serverAdded).hasMatch(),
             qPrintable(serverAdded.left(300)));
    // Nothing after a NUL or of a dropped line shows anywhere.
    for (const QString& pane : {channelAdded, serverAdded}) {
        QVERIFY(!pane.contains(QChar(0)));
        QVERIFY(!pane.contains(QStringLiteral("hidden")));
        QVERIFY(!pane.contains(QStringLiteral("dropped")));
        QVERIFY(!pane.contains(QStringLiteral("there")));
    }
    // Still connected, to the same server, with no box shown.
    QVERIFY(frame()->Irc()->IsConnected());
    QVERIFY(m_server->hasClient());
    QVERIFY(!serverPane().contains(QStringLiteral("与服务器的连接已断开。")));
    QCOMPARE(m_boxes->texts(), QStringList());
}

void TestFaultIrcLines::pingAnsweredExactly_data() {
    QTest::addColumn<QByteArray>("ping");
    QTest::addColumn<QByteArrayList>("answer"); // the lines the server gets for it, in order
    QTest::newRow("alone") << QByteArray("PING\r\n") << QByteArrayList{"PONG\r\n"};
    QTest::newRow("with the server's prefix")
        << QByteArray(":irc.scripted.test PING :x\r\n") << QByteArrayList{"PONG :x\r\n"};
    QTest::newRow("two parameters") << QByteArray("PING a b\r\n") << QByteArrayList{"PONG a b\r\n"};
    QTest::newRow("lower case") << QByteArray("ping :y\r\n") << QByteArrayList{"PONG :y\r\n"};
    // A lone CR inside the token would end the PONG early at the server, which would then
    // read a QUIT of the server's making as a command of ours.
    QTest::newRow("lone CR smuggling a command")
        << QByteArray("PING :a\rQUIT :gone\r\n") << QByteArrayList{"PONG :a\r\n"};
    QTest::newRow("over-long token") << QByteArray("PING :" + QByteArray(600, 't') + "\r\n")
                                     << QByteArrayList{"PONG :" + QByteArray(504, 't') + "\r\n"};
    QTest::newRow("another command that begins with PING")
        << QByteArray("PINGER x\r\n") << QByteArrayList{};
}

void TestFaultIrcLines::pingAnsweredExactly() {
    QFETCH(QByteArray, ping);
    QFETCH(QByteArrayList, answer);
    static int count = 0;
    const std::string marker = "PONG :mark" + std::to_string(++count) + "\r\n";
    const std::size_t mark = m_server->received().size();
    // The case, then a PING whose answer marks that everything before it has been read.
    m_server->send(ping.toStdString() + "PING :mark" + std::to_string(count) + "\r\n");
    QVERIFY(m_server->waitForLine([&](const std::string& line) { return line == marker; }));

    QByteArrayList got;
    const auto& lines = m_server->received();
    for (std::size_t i = mark; i < lines.size() && lines[i] != marker; ++i)
        got << QByteArray::fromStdString(lines[i]);
    QCOMPARE(got, answer);
    QVERIFY(frame()->Irc()->IsConnected());
}

void TestFaultIrcLines::namesReplyOfTwoThousand() {
    // A burst of its own with the channel window as its view, so that its end refreshes the list.
    QVERIFY(activate(m_pChannel));
    QVERIFY(waitForQuiet());
    std::vector<std::string> names;
    QSet<QString> expected{QStringLiteral("@X")};
    for (int i = 1; i <= 2000; ++i) {
        const char* mode = i % 10 == 0 ? "@" : i % 10 == 1 ? "+" : "";
        names.push_back(mode + std::string("user") + std::to_string(i));
        expected.insert(QString::fromStdString(names.back()));
    }
    // Every names reply of #c from now on holds them all, on one line of some 18 KB.
    m_server->setNames("#c", names);
    const std::string reply = m_server->namesReply("#c");
    QVERIFY(reply.size() > 16 * 1024);
    m_server->send(reply + message("after the names"));

    QVERIFY(waitUntil([&] { return members(m_pChannel).size() == 2001; }));
    const QStringList listed = members(m_pChannel);
    QCOMPARE(QSet<QString>(listed.begin(), listed.end()), expected);
    QCOMPARE(listed.count(QStringLiteral("@X")), 1);
    QVERIFY(waitUntil([&] {
        return channelPane(m_pChannel).endsWith(shown(QStringLiteral("after the names")));
    }));
    // The reply itself is not shown: it fills the list.
    QVERIFY(!channelPane(m_pChannel).contains(QStringLiteral("user1999")));

    // A later reply replaces the list rather than adding to it: the same 2,001 entries.
    m_server->send(reply);
    // The reply has come once a PING sent after it is answered, and is shown once the
    // dispatcher has nothing left.
    m_server->send("PING :after-names\r\n");
    QVERIFY(m_server->waitForText("PONG :after-names"));
    IrcConnection* connection = IrcTestAccess::connection(*frame()->Irc());
    QVERIFY(waitUntil([&] { return IrcTestAccess::pendingLines(*connection) == 0; }));
    QCOMPARE(members(m_pChannel).size(), 2001);
    QVERIFY(frame()->Irc()->IsConnected());
}

void TestFaultIrcLines::answerTargetsNeverCut_data() {
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<bool>("answered");
    // Longer than the fields the windows show (51 bytes), still room for the answer.
    QTest::newRow("long channel") << QByteArray("#" + QByteArray(70, 'c')) << true;
    // So long that no text fits beside it in one line.
    QTest::newRow("channel leaving no room") << QByteArray("#" + QByteArray(480, 'c')) << false;
}

void TestFaultIrcLines::answerTargetsNeverCut() {
    QFETCH(QByteArray, target);
    QFETCH(bool, answered);
    const FaultService service([] {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>The answer.</p>"));
        return script;
    });
    QVERIFY(service.ready());
    QVERIFY(activate(m_pChannel));
    QVERIFY(waitForQuiet());
    // This suite runs with the bot off; the question must be answered here.
    IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), true);
    const auto botOff = qScopeGuard([] {
        IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), false);
    });
    const std::size_t mark = m_server->received().size();
    m_server->send(kPeer + "PRIVMSG " + target.toStdString() + " :me,what is x?\r\n" +
                   message("after the question"));

    if (answered) {
        const std::string head = "PRIVMSG " + target.toStdString() + " :";
        QVERIFY(m_server->waitForLine(
            [&](const std::string& line) { return line.rfind(head, 0) == 0; }, 15000));
    } else {
        QVERIFY(waitUntil([&] { return serverPane().contains(QStringLiteral("未向其发送：#ccc")); },
                          15000));
    }
    // Nothing went to a cut name: every PRIVMSG since names the whole target.
    const auto& lines = m_server->received();
    for (std::size_t i = mark; i < lines.size(); ++i) {
        if (lines[i].rfind("PRIVMSG ", 0) == 0)
            QVERIFY2(lines[i].rfind("PRIVMSG " + target.toStdString() + " :", 0) == 0,
                     lines[i].c_str());
    }
    QVERIFY(frame()->Irc()->IsConnected());
}

void TestFaultIrcLines::questionInTheJoinReadAnswered() {
    const FaultService service([] {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>Joined and answered.</p>"));
        return script;
    });
    QVERIFY(service.ready());
    IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), true);
    const auto botOff = qScopeGuard([] {
        IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), false);
    });
    // A question from a member of #c arrives in the same read as the reply to joining #d.
    m_server->appendToNextJoinReply(kPeer + "PRIVMSG #c :me,what is in the join read?\r\n");
    QVERIFY(activate(m_pChannel));
    QVERIFY(typeJoin("#d"));
    QVERIFY(m_server->waitForLine(
        [](const std::string& line) {
            return line.rfind("PRIVMSG #c :", 0) == 0 &&
                   line.find("Joined and answered.") != std::string::npos;
        },
        15000));
    // It went to #c's window as a message, not raw into the new window.
    QVERIFY(waitUntil([&] {
        return channelPane(m_pChannel).contains(QStringLiteral("me,what is in the join read?"));
    }));
    CIRCRView* joined = channelWindow("#d");
    QVERIFY(joined);
    QVERIFY(!channelPane(joined).contains(QStringLiteral("what is in the join read")));
    QVERIFY(channelPane(joined).contains(QStringLiteral("me 加入了 #d\n")));
}

void TestFaultIrcLines::questionDuringAFloodAnswered() {
    const FaultService service([] {
        testsupport::HttpScript script;
        script.send(testsupport::httpResponse("<p>Answered in the flood.</p>"));
        return script;
    });
    QVERIFY(service.ready());
    IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), true);
    const auto botOff = qScopeGuard([] {
        IrcTestAccess::setAnswerQuestions(*IrcTestAccess::connection(*serverView()), false);
    });
    QVERIFY(activate(m_pChannel));
    // 20,000 lines, the question in their middle, and a last line to know the end was shown.
    std::string flood;
    for (int i = 0; i < 20000; ++i) {
        flood += message("flood line " + std::to_string(i));
        if (i == 10000)
            flood += kPeer + "PRIVMSG #c :me,what is asked in the flood?\r\n";
    }
    m_server->send(flood + message("end of the flood"));
    QVERIFY(m_server->waitForLine(
        [](const std::string& line) {
            return line.rfind("PRIVMSG #c :", 0) == 0 &&
                   line.find("Answered in the flood.") != std::string::npos;
        },
        30000));
    QVERIFY(waitUntil([&] { return channelPane(m_pChannel).endsWith(shown("end of the flood")); },
                      30000));
    // The pane keeps its bound of lines, the newest of them.
    QVERIFY(channelPane(m_pChannel).contains(shown("flood line 19999")));
    QVERIFY(!channelPane(m_pChannel).contains(shown("flood line 1000")));
    QVERIFY(frame()->Irc()->IsConnected());
}

void TestFaultIrcLines::programLinesStayWithinLimits() {
    std::string sent;
    for (const std::string& line : m_server->received())
        sent += line;
    QVERIFY(!sent.empty());
    const QStringList problems = wireProblems(sent);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestFaultIrcLines::serverClosesInTheMiddleOfALine() {
    // A whole message, the start of another, and the end of the connection, in one go.
    m_server->send(message("the last whole line") + kPeer + "PRIVMSG #c :never finish");
    m_server->closeClient();

    const QString closed = QStringLiteral("与服务器的连接已断开。\n");
    QVERIFY(waitUntil([&] { return serverPane().contains(closed); }));
    // The last whole line, then the window's own word that the connection has ended.
    QVERIFY(waitUntil([&] {
        return channelPane(m_pChannel)
            .endsWith(shown(QStringLiteral("the last whole line")) +
                      QStringLiteral("与服务器的连接已结束，已不在该频道。\n"));
    }));
    QVERIFY(!channelPane(m_pChannel).contains(QStringLiteral("never finish")));
    QVERIFY(!serverPane().contains(QStringLiteral("never finish")));
    QVERIFY(!frame()->Irc()->IsConnected());
    // The channel window stays.
    QCOMPARE(channelWindow("#c"), m_pChannel);
    QCOMPARE(m_boxes->texts(), QStringList());
}

ORNEX_GUI_TEST_MAIN(TestFaultIrcLines)
#include "tst_fault_irc_lines.moc"
