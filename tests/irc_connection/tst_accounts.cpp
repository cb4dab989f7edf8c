// Registering with capabilities, a server password and an account, through the real program
// against a scripted server on loopback: what goes to the server and in which order, what
// the server window says (the login in words, never the raw CAP and AUTHENTICATE traffic),
// servers that do not know CAP, and lines that carry message tags.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ConnectionTexts.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "ScriptedIrcServer.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

using testsupport::frame;
using testsupport::ScriptedIrcServer;
using testsupport::serverView;
using testsupport::waitUntil;

namespace {

const QString kNick = QStringLiteral("ornexacct");
const QString kWelcome = QStringLiteral("Welcome to the scripted IRC server");

QString paneText() {
    return serverView() ? serverView()->m_wndOutput->toPlainText() : QString();
}

QString text(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Opens the server window, leaves its dialog, and opens its connection with settings made
// here (127.0.0.1:port, the nick, no bot) changed by change.
IrcConnection* openWith(quint16 port, const std::function<void(IrcConnectionSettings&)>& change) {
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = testsupport::waitForDialog();
    if (!dialog)
        return nullptr;
    dialog->CancelButton()->click();
    if (!waitUntil([] { return serverView() && !serverView()->ConnectDialog(); }))
        return nullptr;
    IrcConnection* connection = IrcTestAccess::connection(*serverView());
    IrcConnectionSettings settings;
    settings.server = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.nick = kNick;
    settings.fullName = QStringLiteral("ORNEX accounts");
    settings.answerQuestions = false;
    change(settings);
    connection->Open(settings);
    return connection;
}

// The client's lines so far that begin with command.
std::vector<std::string> linesOf(const ScriptedIrcServer& server, const std::string& command) {
    std::vector<std::string> found;
    for (const std::string& line : server.received())
        if (line.rfind(command, 0) == 0)
            found.push_back(line);
    return found;
}

} // namespace

class TestAccounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void saslLogin_data();
    void saslLogin();
    void registrationOrder();
    void loginFromTheDialog();
    void serverPasswordBytes_data();
    void serverPasswordBytes();
    void serverWithoutCap_data();
    void serverWithoutCap();
    void taggedLinesShowAsBefore();
    void loginNeverAnswered();

private:
    // The bot asks a service that is not running: its box is recorded, not shown.
    std::unique_ptr<testsupport::MessageBoxRecorder> m_boxes;
};

void TestAccounts::initTestCase() {
    m_boxes = std::make_unique<testsupport::MessageBoxRecorder>();
}

void TestAccounts::cleanup() {
    QVERIFY(testsupport::closeAllWindows());
}

void TestAccounts::saslLogin_data() {
    QTest::addColumn<QString>("offered");
    QTest::addColumn<bool>("splitList");
    QTest::addColumn<QString>("saslReply");
    QTest::addColumn<QString>("password"); // the server takes "sesame"
    QTest::addColumn<QStringList>("said"); // in the server window, in this order
    QTest::addColumn<bool>("authenticated");

    const QString all = QStringLiteral("multi-prefix server-time message-tags sasl=PLAIN,EXTERNAL");
    const QStringList loggedIn{text(irc::SaslLoggedInText("ornexacct")),
                               text(irc::kSaslSucceededText)};
    QTest::newRow("logged in") << all << false << QString() << "sesame" << loggedIn << true;
    QTest::newRow("list on two lines") << all << true << QString() << "sesame" << loggedIn << true;
    QTest::newRow("wrong password")
        << all << false << QString() << "sesam" << QStringList{text(irc::kSaslFailedText)} << true;
    QTest::newRow("server aborts") << all << false << QStringLiteral("906") << "sesame"
                                   << QStringList{text(irc::kSaslAbortedText)} << true;
    QTest::newRow("no PLAIN offered")
        << QStringLiteral("sasl=EXTERNAL multi-prefix") << false << QString() << "sesame"
        << QStringList{text(irc::SaslMechanismsText("EXTERNAL"))} << false;
    QTest::newRow("no sasl offered")
        << QStringLiteral("multi-prefix") << false << QString() << "sesame"
        << QStringList{text(irc::SaslUnavailableText("ornexacct"))} << false;
}

void TestAccounts::saslLogin() {
    QFETCH(QString, offered);
    QFETCH(bool, splitList);
    QFETCH(QString, saslReply);
    QFETCH(QString, password);
    QFETCH(QStringList, said);
    QFETCH(bool, authenticated);
    ScriptedIrcServer server;
    ScriptedIrcServer::CapScript script;
    script.offered = offered.toStdString();
    script.splitList = splitList;
    script.account = "ornexacct";
    script.password = "sesame";
    script.saslReply = saslReply.toStdString();
    server.speakCap(script);
    IrcConnection* connection = openWith(server.port(), [&](IrcConnectionSettings& settings) {
        settings.account = kNick;
        settings.accountPassword = password;
    });
    QVERIFY(connection);

    // Registration ends with CAP END whatever the login's outcome; then the welcome.
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }));
    QVERIFY(server.capEnded());
    QCOMPARE(server.received().front(), std::string("CAP LS 302\r\n"));
    QCOMPARE(linesOf(server, "AUTHENTICATE").empty(), !authenticated);
    if (authenticated && saslReply.isEmpty())
        QCOMPARE(server.saslCredentials(),
                 std::string("ornexacct\0ornexacct\0", 20) + password.toStdString());
    // What the login came to, in words and in order; the negotiation itself is not shown.
    const QString pane = paneText();
    qsizetype at = 0;
    for (const QString& line : said) {
        at = pane.indexOf(line + u'\n', at);
        QVERIFY2(at >= 0, qPrintable(line + QStringLiteral(" not in: ") + pane));
    }
    QVERIFY2(!pane.contains(QStringLiteral("CAP ")) &&
                 !pane.contains(QStringLiteral("AUTHENTICATE")) &&
                 !pane.contains(QStringLiteral(" 90")),
             qPrintable(pane));
    QVERIFY(IrcTestAccess::hasCapability(*connection, "multi-prefix"));
    QCOMPARE(IrcTestAccess::hasCapability(*connection, "sasl"), authenticated);
}

void TestAccounts::registrationOrder() {
    // With the account twice (9 bytes each) and two NULs, a password of 280 bytes makes 300
    // bytes of credentials, exactly 400 in base64: "AUTHENTICATE +" tells the server that
    // nothing more follows.
    const std::string password(280, 'p');
    ScriptedIrcServer server;
    ScriptedIrcServer::CapScript script;
    script.account = "ornexacct";
    script.password = password;
    server.speakCap(script);
    QVERIFY(openWith(server.port(), [&](IrcConnectionSettings& settings) {
        settings.serverPassword = QStringLiteral("door key");
        settings.account = kNick;
        settings.accountPassword = QString::fromStdString(password);
    }));
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }));
    const std::vector<std::string>& lines = server.received();
    QVERIFY(lines.size() >= 4);
    QCOMPARE(lines[0], std::string("CAP LS 302\r\n"));
    QCOMPARE(lines[1], std::string("PASS :door key\r\n"));
    QCOMPARE(lines[2], std::string("NICK :ornexacct\r\n"));
    QVERIFY(lines[3].rfind("USER ornexacct ", 0) == 0);
    const std::vector<std::string> authenticate = linesOf(server, "AUTHENTICATE");
    QCOMPARE(authenticate.size(), std::size_t(3));
    QCOMPARE(authenticate[0], std::string("AUTHENTICATE PLAIN\r\n"));
    QCOMPARE(authenticate[1].size(), std::string("AUTHENTICATE \r\n").size() + 400);
    QCOMPARE(authenticate[2], std::string("AUTHENTICATE +\r\n"));
    QVERIFY(paneText().contains(text(irc::kSaslSucceededText) + u'\n'));
    // CAP END is the last line before the welcome.
    QCOMPARE(linesOf(server, "CAP END").size(), std::size_t(1));
}

void TestAccounts::loginFromTheDialog() {
    ScriptedIrcServer server;
    ScriptedIrcServer::CapScript script;
    script.account = "ornexacct";
    script.password = "open sesame";
    server.speakCap(script);
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = testsupport::waitForDialog();
    QVERIFY(dialog);
    dialog->PortEdit()->setText(QString::number(server.port()));
    dialog->NickEdit()->setText(kNick);
    dialog->AnswerCheck()->setChecked(false);
    dialog->ServerPasswordEdit()->setText(QStringLiteral("door"));
    dialog->AccountEdit()->setText(kNick);
    dialog->AccountPasswordEdit()->setText(QStringLiteral("open sesame"));
    dialog->OkButton()->click();
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }));
    QVERIFY(paneText().contains(text(irc::kSaslSucceededText) + u'\n'));
    QCOMPARE(linesOf(server, "PASS"), std::vector<std::string>{"PASS :door\r\n"});
    QCOMPARE(server.saslCredentials(), std::string("ornexacct\0ornexacct\0open sesame", 31));
}

void TestAccounts::serverPasswordBytes_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QByteArray>("sent");
    // The connection is GBK: a password it can hold goes in it, any other whole in UTF-8.
    QTest::newRow("ASCII") << QStringLiteral("door") << QByteArray("door");
    QTest::newRow("GBK") << QStringLiteral("门钥") << QByteArray("\xC3\xC5\xD4\xBF");
    QTest::newRow("beyond GBK") << QStringLiteral("门\U0001F511")
                                << QByteArray("\xE9\x97\xA8\xF0\x9F\x94\x91");
}

void TestAccounts::serverPasswordBytes() {
    QFETCH(QString, password);
    QFETCH(QByteArray, sent);
    ScriptedIrcServer server;
    QVERIFY(openWith(server.port(), [&](IrcConnectionSettings& settings) {
        settings.encoding = irc::TextEncoding::Gbk;
        settings.serverPassword = password;
    }));
    const auto pass =
        server.waitForLine([](const std::string& line) { return line.rfind("PASS ", 0) == 0; });
    QVERIFY(pass);
    QCOMPARE(QByteArray::fromStdString(*pass), "PASS :" + sent + "\r\n");
}

void TestAccounts::serverWithoutCap_data() {
    QTest::addColumn<bool>("refuses");
    QTest::newRow("says nothing of CAP") << false;
    QTest::newRow("answers 421") << true;
}

void TestAccounts::serverWithoutCap() {
    QFETCH(bool, refuses);
    ScriptedIrcServer server;
    if (refuses)
        server.refuseCap();
    QVERIFY(openWith(server.port(), [&](IrcConnectionSettings& settings) {
        settings.account = kNick;
        settings.accountPassword = QStringLiteral("sesame");
    }));
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }));
    QVERIFY(waitUntil([] { return frame()->Irc()->IsConnected(); }));
    // The user learns the account was not used; the refusal itself is not shown.
    QVERIFY(
        waitUntil([] { return paneText().contains(text(irc::SaslUnavailableText("ornexacct"))); }));
    QVERIFY2(!paneText().contains(QStringLiteral("421")), qPrintable(paneText()));
    QVERIFY(linesOf(server, "AUTHENTICATE").empty());
}

void TestAccounts::taggedLinesShowAsBefore() {
    ScriptedIrcServer server;
    server.speakCap({});
    IrcConnection* connection = openWith(
        server.port(), [](IrcConnectionSettings& settings) { settings.answerQuestions = true; });
    QVERIFY(connection);
    // The welcome carries a server-time tag: shown as before, without it.
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }));
    QVERIFY2(!paneText().contains(QStringLiteral("@time")), qPrintable(paneText()));
    QVERIFY(IrcTestAccess::hasCapability(*connection, "server-time"));
    QVERIFY(IrcTestAccess::hasCapability(*connection, "message-tags"));

    testsupport::typeLine("/join #a");
    QVERIFY(waitUntil([] { return testsupport::channelWindow("#a") != nullptr; }));
    CIRCRView* window = testsupport::channelWindow("#a");
    QVERIFY(waitUntil([&] {
        return window->m_wndOutput->toPlainText().contains(kNick + QStringLiteral(" 加入了 #a"));
    }));

    // The time a line was said is its server-time, while it is shown.
    std::vector<QDateTime> times;
    QObject::connect(connection, &IrcConnection::Shown, window,
                     [&] { times.push_back(connection->LineTime()); });
    QSignalSpy questions(connection, &IrcConnection::QuestionAddressed);
    server.send("@time=2026-12-25T08:30:15.250Z;msgid=a1;+example.com/typing=done "
                ":peer!p@127.0.0.1 PRIVMSG #a :hello there\r\n"
                "@msgid=a2 :peer!p@127.0.0.1 PRIVMSG #a :ornexacct, 1+1\r\n");
    QVERIFY(waitUntil([&] {
        return questions.count() == 1 &&
               window->m_wndOutput->toPlainText().contains(QStringLiteral("1+1"));
    }));
    const QString pane = window->m_wndOutput->toPlainText();
    QVERIFY2(pane.contains(QStringLiteral("hello there")) &&
                 !pane.contains(QStringLiteral("msgid")),
             qPrintable(pane));
    QCOMPARE(questions.at(0).at(1).toString(), QStringLiteral("#a"));
    QVERIFY(!times.empty());
    QCOMPARE(times.front().toUTC(), QDateTime(QDate(2026, 12, 25), QTime(8, 30, 15, 250), Qt::UTC));
    // An untagged line is stamped with the time it is handled.
    QVERIFY(std::abs(times.back().secsTo(QDateTime::currentDateTime())) < 3600);
}

void TestAccounts::loginNeverAnswered() {
    ScriptedIrcServer server;
    ScriptedIrcServer::CapScript script;
    script.answerAuthenticate = false;
    server.speakCap(script);
    QVERIFY(openWith(server.port(), [&](IrcConnectionSettings& settings) {
        settings.account = kNick;
        settings.accountPassword = QStringLiteral("sesame");
    }));
    QVERIFY(server.waitForText("AUTHENTICATE PLAIN"));
    // Given up after the deadline: the login is aborted and registration goes on.
    const int deadline = static_cast<int>(ornex::limits::kCapReplyWait.count());
    QVERIFY(waitUntil([&] { return paneText().contains(kWelcome); }, deadline + 15000));
    QVERIFY(server.capEnded());
    QVERIFY(!linesOf(server, "AUTHENTICATE *").empty());
    QVERIFY(paneText().contains(text(irc::SaslTimeoutText())));
}

ORNEX_GUI_TEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
