// The input line of the server and channel windows: every typed line against what goes on
// the wire, what the windows show and which windows open.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"

#include <QTest>

#include <memory>

using namespace channeltest;

namespace {

enum TypedIn { InChannelWindow, InServerWindow };

const QByteArray kPrefix("\x03"
                         "12");

} // namespace

class TestInputLine : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QVERIFY(closeAllWindows()); }
    void typedLine_data();
    void typedLine();
    void otherKeysEditAsUsual();
};

void TestInputLine::typedLine_data() {
    QTest::addColumn<int>("typedIn");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("shown");         // the channel window's pane afterwards
    QTest::addColumn<QByteArray>("newChannel"); // m_strChannel of a window that opened
    QTest::addColumn<bool>("opensWindow");

    // Commands: the word is cut at the first space, trimmed and upper-cased; the argument
    // keeps its space and case. Only JOIN acts.
    QTest::newRow("join lower case")
        << int(InChannelWindow) << true << "/join #c" << QByteArray("JOIN  #c\r\n") << ""
        << QByteArray(" #c") << true;
    QTest::newRow("join keeps argument case")
        << int(InChannelWindow) << true << "/JOIN #Chat" << QByteArray("JOIN  #Chat\r\n") << ""
        << QByteArray(" #Chat") << true;
    QTest::newRow("join alone") << int(InChannelWindow) << true << "/JOIN"
                                << QByteArray("JOIN \r\n") << "" << QByteArray("") << true;
    QTest::newRow("join word trimmed")
        << int(InChannelWindow) << true << "/join\t #c" << QByteArray("JOIN  #c\r\n") << ""
        << QByteArray(" #c") << true;
    QTest::newRow("space before word") << int(InChannelWindow) << true << "/ JOIN #c"
                                       << QByteArray() << "" << QByteArray() << false;
    QTest::newRow("tab instead of space") << int(InChannelWindow) << true << "/JOIN\t#c"
                                          << QByteArray() << "" << QByteArray() << false;
    QTest::newRow("nick") << int(InChannelWindow) << true << "/NICK x" << QByteArray() << ""
                          << QByteArray() << false;
    QTest::newRow("privmsg command") << int(InChannelWindow) << true << "/PRIVMSG x hi"
                                     << QByteArray() << "" << QByteArray() << false;
    QTest::newRow("slash alone") << int(InChannelWindow) << true << "/" << QByteArray() << ""
                                 << QByteArray() << false;
    QTest::newRow("join from server window")
        << int(InServerWindow) << true << "/join #d" << QByteArray("JOIN  #d\r\n") << ""
        << QByteArray(" #d") << true;
    QTest::newRow("join without connection") << int(InChannelWindow) << false << "/join #c"
                                             << QByteArray() << "" << QByteArray() << false;

    // Messages go to the active channel window's channel and show as the own line, ended
    // with a line break so that what comes next starts a line of its own.
    QTest::newRow("message") << int(InChannelWindow) << true << "hi"
                             << QByteArray("PRIVMSG  #c :" + kPrefix + "hi\r\n") << "<me>>> hi\n"
                             << QByteArray() << false;
    QTest::newRow("empty line") << int(InChannelWindow) << true << ""
                                << QByteArray("PRIVMSG  #c :" + kPrefix + "\r\n") << "<me>>> \n"
                                << QByteArray() << false;
    QTest::newRow("message with slash inside")
        << int(InChannelWindow) << true << "a/join #x"
        << QByteArray("PRIVMSG  #c :" + kPrefix + "a/join #x\r\n") << "<me>>> a/join #x\n"
        << QByteArray() << false;
    QTest::newRow("chinese message")
        << int(InChannelWindow) << true << QStringLiteral("你好")
        << QByteArray("PRIVMSG  #c :" + kPrefix + "\xC4\xE3\xBA\xC3\r\n")
        << QStringLiteral("<me>>> 你好\n") << QByteArray() << false;
    QTest::newRow("message in server window")
        << int(InServerWindow) << true << "hi" << QByteArray() << "" << QByteArray() << false;
    QTest::newRow("message without connection")
        << int(InChannelWindow) << false << "hi" << QByteArray()
        << QStringLiteral("未连接到服务器。\n") << QByteArray() << false;
}

void TestInputLine::typedLine() {
    QFETCH(int, typedIn);
    QFETCH(bool, connected);
    QFETCH(QString, line);
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    QFETCH(QByteArray, newChannel);
    QFETCH(bool, opensWindow);

    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    std::unique_ptr<FakeConnection> connection;
    if (connected)
        connection = std::make_unique<FakeConnection>(server);
    CIRCRView* channel = openChannelWindow(" #c");
    QVERIFY(channel);
    const int windowsBefore = channelWindowCount();

    CInputEdit* input = channel->m_wndInput;
    if (typedIn == InServerWindow) {
        activate(server);
        input = server->m_wndInput;
    }
    QCOMPARE(input->Mode(), typedIn == InServerWindow ? INPUT_MODE_SERVER : INPUT_MODE_CHANNEL);
    input->setText(line);
    QTest::keyClick(input, Qt::Key_Return);

    QCOMPARE(input->text(), QString()); // emptied whatever the line was
    if (connection)
        QCOMPARE(QByteArray::fromStdString(connection->takeSent()), sent);
    QCOMPARE(paneText(channel), shown);
    QCOMPARE(serverPaneText(), QString()); // the server window never shows a typed line
    QCOMPARE(channelWindowCount(), windowsBefore + (opensWindow ? 1 : 0));
    if (opensWindow) {
        CIRCRView* opened = newestChannelWindow();
        QVERIFY(opened && opened != channel);
        QCOMPARE(QByteArray::fromStdString(opened->m_strChannel), newChannel);
        QCOMPARE(frame()->GetActiveView(), opened);
        QCOMPARE(paneText(opened), QString()); // nothing until the server replies
    }
}

void TestInputLine::otherKeysEditAsUsual() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    CIRCRView* channel = openChannelWindow(" #c");
    CInputEdit* input = channel->m_wndInput;
    QTest::keyClicks(input, "/joim");
    QTest::keyClick(input, Qt::Key_Backspace);
    QTest::keyClicks(input, "n #e");
    QCOMPARE(input->text(), QStringLiteral("/join #e"));
    QCOMPARE(connection.takeSent(), std::string());
    QTest::keyClick(input, Qt::Key_Enter); // the keypad's Enter counts as well
    QCOMPARE(connection.takeSent(), std::string("JOIN  #e\r\n"));
    QCOMPARE(input->text(), QString());
}

ORNEX_GUI_TEST_MAIN(TestInputLine)
#include "tst_input_line.moc"
