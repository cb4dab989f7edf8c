// The input line of the server and channel windows: every typed line against what goes on
// the wire, what the windows show and which windows open.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "Gbk.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"

#include <QApplication>
#include <QTest>

#include <memory>

using namespace channeltest;

namespace {

// The rows hold this as an int, so the data column needs no metatype of its own for the enum.
enum TypedIn { InChannelWindow, InServerWindow };

// Three bytes: 0x03, '1' and '2'. The literal is split because a hex escape takes every hex digit
// after it; in one piece the compiler would read \x0312. The rows expect these bytes before the
// text of ordinary and /msg messages, but not inside a /me action.
const QByteArray kPrefix("\x03"
                         "12");

} // namespace

class TestInputLine : public QObject {
    Q_OBJECT
private slots:
    // Runs after every data row too, also when a failed check has left typedLine early. The next
    // row counts windows and compares whole panes, so none may be left over.
    void cleanup() { QVERIFY(closeAllWindows()); }
    void typedLine_data();
    void typedLine();
    void otherKeysEditAsUsual();
    void utf8ChosenSendsUtf8();
    void upDownRecallAndTabCompletes();
};

// Each row is filled in two parts: the helper streams the first four columns, the chained << the
// other four. The order must be that of the addColumn calls, since values are matched by position
// and a wrong type stops the run.
void TestInputLine::typedLine_data() {
    QTest::addColumn<int>("typedIn");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QString>("shown");         // the channel window's pane afterwards
    QTest::addColumn<QString>("serverShows");   // the server window's pane afterwards
    QTest::addColumn<QByteArray>("newChannel"); // m_strChannel of the newest window opened
    QTest::addColumn<int>("opened");            // windows that opened

    // Stands for a pane that must still be empty; QCOMPARE takes a null and an empty QString as
    // equal.
    const QString none;
    // Returns a reference so that the << after the call goes on filling the same row. The return
    // type has to be spelled out: a deduced one would be a copy, which QTestData does not allow.
    auto row = [](const char* name, TypedIn in, bool connected, const QString& line,
                  const QByteArray& sent) -> QTestData& {
        return QTest::newRow(name) << int(in) << connected << line << sent;
    };

    // Commands: the word is matched without regard to case; the arguments keep theirs.
    row("join a channel", InChannelWindow, true, "/join #d", "JOIN #d\r\n")
        << none << none << QByteArray("#d") << 1;
    row("join keeps argument case", InChannelWindow, true, "/JOIN #Chat", "JOIN #Chat\r\n")
        << none << none << QByteArray("#Chat") << 1;
    // One JOIN goes out for both channels, yet each gets a window: with #c already open the count
    // goes from 1 to 3. The newest is the one named last, #b.
    row("join of two with a key", InServerWindow, true, "/join #a,#b key", "JOIN #a,#b key\r\n")
        << none << none << QByteArray("#b") << 2;
    // The window open is that of #c. #C counts as the same channel, so the JOIN is sent but no
    // second window opens.
    row("join of the open channel", InChannelWindow, true, "/join #C", "JOIN #C\r\n")
        << none << none << QByteArray() << 0;
    row("join without a channel", InChannelWindow, true, "/JOIN", "")
        << QStringLiteral("缺少频道名。用法：/join #频道[,#频道...] [密码[,密码...]]\n") << none
        << QByteArray() << 0;
    row("join of a nick", InChannelWindow, true, "/join bob", "")
        << QStringLiteral("不是频道名：bob\n") << none << QByteArray() << 0;
    row("unknown command", InChannelWindow, true, "/frob x", "")
        << QStringLiteral("未知命令：/frob\n") << none << QByteArray() << 0;
    // Without an argument the window's own channel is taken. The count of windows stays the same:
    // typing the command does not close the window.
    row("part of this channel", InChannelWindow, true, "/part", "PART #c\r\n")
        << none << none << QByteArray() << 0;
    // The reason has blanks, so it goes out as the last parameter behind a colon; without it the
    // server would take only "time" as the reason.
    row("part with a reason", InChannelWindow, true, "/part #c time to go",
        "PART #c :time to go\r\n")
        << none << none << QByteArray() << 0;
    row("nick", InChannelWindow, true, "/NICK x", "NICK :x\r\n")
        << none << none << QByteArray() << 0;
    // The literal is split after \x01 because the A and C of ACTION are hex digits and would be
    // drawn into the escape.
    row("action", InChannelWindow, true, "/me waves",
        "PRIVMSG #c :\x01"
        "ACTION waves\x01\r\n")
        << QStringLiteral("* me waves\n") << none << QByteArray() << 0;
    row("private message opens its window", InChannelWindow, true, "/msg bob psst",
        "PRIVMSG bob :" + kPrefix + "psst\r\n")
        << none << none << QByteArray("bob") << 1;
    row("whois", InServerWindow, true, "/whois bob", "WHOIS bob\r\n")
        << none << none << QByteArray() << 0;
    row("topic asked", InChannelWindow, true, "/topic", "TOPIC #c\r\n")
        << none << none << QByteArray() << 0;
    row("names", InChannelWindow, true, "/names", "NAMES #c\r\n")
        << none << none << QByteArray() << 0;
    row("quote", InServerWindow, true, "/quote MOTD", "MOTD\r\n")
        << none << none << QByteArray() << 0;
    row("quit", InChannelWindow, true, "/quit bye", "QUIT :bye\r\n")
        << none << none << QByteArray() << 0;
    // With no connection there is nothing to read sent bytes from, so the empty "sent" is not
    // compared in such rows. The notice in the pane and the unchanged window count are what is
    // checked.
    row("join without connection", InChannelWindow, false, "/join #d", "")
        << QStringLiteral("未连接到服务器。\n") << none << QByteArray() << 0;

    // Messages go to the window's channel and show as the own line, ended with a line break
    // so that what comes next starts a line of its own.
    row("message", InChannelWindow, true, "hi", "PRIVMSG #c :" + kPrefix + "hi\r\n")
        << "<me>>> hi\n"
        << none << QByteArray() << 0;
    // Only a slash at the start of the line makes a command.
    row("message with slash inside", InChannelWindow, true, "a/join #x",
        "PRIVMSG #c :" + kPrefix + "a/join #x\r\n")
        << "<me>>> a/join #x\n"
        << none << QByteArray() << 0;
    // Two GBK bytes for each character, C4 E3 and BA C3, as no row chooses another encoding. The
    // pane still shows the characters as typed.
    row("chinese message", InChannelWindow, true, QStringLiteral("你好"),
        "PRIVMSG #c :" + kPrefix + "\xC4\xE3\xBA\xC3\r\n")
        << QStringLiteral("<me>>> 你好\n") << none << QByteArray() << 0;
    row("message in server window", InServerWindow, true, "hi", "")
        << none << QStringLiteral("消息未发送：请先用 /join 加入频道，或用 /msg 发送私聊。\n")
        << QByteArray() << 0;
    row("message without connection", InChannelWindow, false, "hi", "")
        << QStringLiteral("未连接到服务器。\n") << none << QByteArray() << 0;
}

// Every row starts from a server window and one open channel, types a single line and then
// compares both panes whole, so an extra notice in the wrong window fails the row as well.
void TestInputLine::typedLine() {
    QFETCH(int, typedIn);
    QFETCH(bool, connected);
    QFETCH(QString, line);
    QFETCH(QByteArray, sent);
    QFETCH(QString, shown);
    QFETCH(QString, serverShows);
    QFETCH(QByteArray, newChannel);
    QFETCH(int, opened);

    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    std::unique_ptr<FakeConnection> connection;
    if (connected)
        connection = std::make_unique<FakeConnection>(server);
    CIRCRView* channel = openChannelWindow(" #c");
    QVERIFY(channel);
    // Counted after #c is open, so that "opened" covers only what the typed line brings about.
    const int windowsBefore = channelWindowCount();

    CInputEdit* input = channel->m_wndInput;
    if (typedIn == InServerWindow) {
        activate(server);
        input = server->m_wndInput;
    }
    // Makes sure the line is typed into the kind of input the row names before anything is judged
    // by it.
    QCOMPARE(input->Mode(), typedIn == InServerWindow ? INPUT_MODE_SERVER : INPUT_MODE_CHANNEL);
    input->setText(line);
    QTest::keyClick(input, Qt::Key_Return);

    QCOMPARE(input->text(), QString()); // emptied whatever the line was
    if (connection)
        QCOMPARE(QByteArray::fromStdString(connection->takeSent()), sent);
    QCOMPARE(paneText(channel), shown);
    QCOMPARE(serverPaneText(), serverShows);
    QCOMPARE(channelWindowCount(), windowsBefore + opened);
    if (opened > 0) {
        CIRCRView* newest = newestChannelWindow();
        // Had nothing opened, the newest window would still be #c's. Where two open, only the last
        // is looked at more closely; the other shows in the count alone.
        QVERIFY(newest && newest != channel);
        QCOMPARE(newest->m_strChannel, QString::fromLatin1(newChannel));
        QCOMPARE(newest->parentWidget()->windowTitle(),
                 QStringLiteral("ORNEX for IRC - ") + QString::fromLatin1(newChannel));
        QCOMPARE(frame()->GetActiveView(), newest);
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
    // Typing and correcting send nothing; the line leaves only with Enter.
    QCOMPARE(connection.takeSent(), std::string());
    QTest::keyClick(input, Qt::Key_Enter); // the keypad's Enter counts as well
    QCOMPARE(connection.takeSent(), std::string("JOIN #e\r\n"));
    QCOMPARE(input->text(), QString());
}

// The three lines go through one window, so its pane grows from check to check, while takeSent
// gives only what was sent since the last call.
void TestInputLine::utf8ChosenSendsUtf8() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    FakeConnection::setEncoding(irc::TextEncoding::Utf8);
    CIRCRView* channel = openChannelWindow(" #c");
    channel->m_wndInput->setText(QStringLiteral("你好"));
    QTest::keyClick(channel->m_wndInput, Qt::Key_Return);
    // Three bytes a character here, E4 BD A0 and E5 A5 BD, where GBK has two.
    QCOMPARE(connection.takeSent(),
             "PRIVMSG #c :" + kPrefix.toStdString() + "\xE4\xBD\xA0\xE5\xA5\xBD\r\n");
    QCOMPARE(paneText(channel), QStringLiteral("<me>>> 你好\n"));
    channel->m_wndInput->setText(QStringLiteral("/me 挥手"));
    QTest::keyClick(channel->m_wndInput, Qt::Key_Return);
    QCOMPARE(connection.takeSent(), std::string("PRIVMSG #c :\x01"
                                                "ACTION \xE6\x8C\xA5\xE6\x89\x8B\x01\r\n"));
    QCOMPARE(paneText(channel), QStringLiteral("<me>>> 你好\n* me 挥手\n"));
    // What GBK lacks goes out and shows as typed.
    channel->m_wndInput->setText(QStringLiteral("coffee ☕"));
    QTest::keyClick(channel->m_wndInput, Qt::Key_Return);
    QCOMPARE(connection.takeSent(),
             "PRIVMSG #c :" + kPrefix.toStdString() + "coffee \xE2\x98\x95\r\n");
    QVERIFY(paneText(channel).endsWith(QStringLiteral("<me>>> coffee ☕\n")));
}

void TestInputLine::upDownRecallAndTabCompletes() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection connection(server);
    // The names reply makes me, bob and bobby the members that Tab can choose from. The @ marks
    // bob's rank and is not part of the nick, so it must not turn up in the completed text.
    FakeConnection::tookBefore(
        {":me!u@h JOIN :#c\r\n", ":srv 353 me = #c :me @bob bobby\r\n", ":srv 366 me #c :End\r\n"});
    CIRCRView* channel = openChannelWindow("#c");
    CInputEdit* input = channel->m_wndInput;
    for (const char* line : {"first", "second"}) {
        QTest::keyClicks(input, QString::fromLatin1(line));
        QTest::keyClick(input, Qt::Key_Return);
    }
    // Not sent, so it is no part of the history, yet it has to survive the walk up and back down.
    QTest::keyClicks(input, "draft");
    QTest::keyClick(input, Qt::Key_Up);
    QCOMPARE(input->text(), QStringLiteral("second"));
    QTest::keyClick(input, Qt::Key_Up);
    QCOMPARE(input->text(), QStringLiteral("first"));
    QTest::keyClick(input, Qt::Key_Up); // nothing older: stays
    QCOMPARE(input->text(), QStringLiteral("first"));
    QTest::keyClick(input, Qt::Key_Down);
    QCOMPARE(input->text(), QStringLiteral("second"));
    QTest::keyClick(input, Qt::Key_Down); // past the newest: what was being typed
    QCOMPARE(input->text(), QStringLiteral("draft"));

    // Tab completes a member's nick and keeps the focus; again for the next one that fits.
    input->clear();
    // Fits bob and bobby, though typed in capitals.
    QTest::keyClicks(input, "BO");
    // Taken before the key because Qt by default moves the focus on Tab.
    QWidget* const focused = QApplication::focusWidget();
    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(input->text(), QStringLiteral("bob: "));
    QCOMPARE(QApplication::focusWidget(), focused); // the focus stayed where it was
    // The second Tab replaces the nick put in by the first instead of adding to "bob: ".
    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(input->text(), QStringLiteral("bobby: "));
    QTest::keyClicks(input, "hi ");
    // Typing has ended the round of bob and bobby, so Tab now completes the new word. Away from
    // the start of the line the nick is followed by a blank only, without the colon.
    QTest::keyClicks(input, "m");
    QTest::keyClick(input, Qt::Key_Tab);
    QCOMPARE(input->text(), QStringLiteral("bobby: hi me "));
}

// The class with Q_OBJECT is declared in this .cpp, so moc's output has to be included below it;
// otherwise the program would not link.
ORNEX_GUI_TEST_MAIN(TestInputLine)
#include "tst_input_line.moc"
