// The answer bot speaks the connection's encoding, both ways, against a real ngircd and a real
// ornex-answerd: bob, a raw client, asks in #u and the test reads the bytes of the program's
// reply as the server relays them. A UTF-8 connection answers in UTF-8; a GBK one in GBK, and
// in UTF-8 for a text GBK cannot hold, as it sends typed text. A question with a character GBK
// lacks reaches the service whole, so its answer names the place asked about.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "GuiTestMain.h"
#include "IrcRouter.h"
#include "ProgramWindows.h"
#include "ReceivedLines.h"
#include "Resource.h"
#include "TestSupport.h"
#include "TextEncoding.h"
#include "core/Limits.h"

#include "AnswerService.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <optional>
#include <string>

using testsupport::waitUntil;

namespace {

const std::string kChannel = "#u";
// What every PRIVMSG text of the program begins with: the colour code and "12".
const std::string kTextPrefix = "\x03"
                                "12";

// "你好" and "请用英文提问" (the service's answer to a question in Chinese), both ways.
const std::string kHelloUtf8 = "\xE4\xBD\xA0\xE5\xA5\xBD";
const std::string kHelloGbk = "\xC4\xE3\xBA\xC3";
const std::string kAskInEnglishUtf8 =
    "\xE8\xAF\xB7\xE7\x94\xA8\xE8\x8B\xB1\xE6\x96\x87\xE6\x8F\x90\xE9\x97\xAE";
const std::string kAskInEnglishGbk = "\xC7\xEB\xD3\xC3\xD3\xA2\xCE\xC4\xCC\xE1\xCE\xCA";
// "São Paulo": GBK has no "ã".
const std::string kSaoPauloUtf8 = "S\xC3\xA3o Paulo";
// "查询繁忙，请稍后再问".
const std::string kBusyUtf8 = "\xE6\x9F\xA5\xE8\xAF\xA2\xE7\xB9\x81\xE5\xBF\x99\xEF\xBC\x8C\xE8"
                              "\xAF\xB7\xE7\xA8\x8D\xE5\x90\x8E\xE5\x86\x8D\xE9\x97\xAE";
const std::string kBusyGbk = "\xB2\xE9\xD1\xAF\xB7\xB1\xC3\xA6\xA3\xAC\xC7\xEB\xC9\xD4\xBA\xF3"
                             "\xD4\xD9\xCE\xCA";

// The program's PRIVMSG to the channel as bob receives it: its text, without the line end.
std::optional<std::string> replyText(const std::string& line) {
    return testsupport::MessageText(line, "me", "PRIVMSG", kChannel);
}

} // namespace

Q_DECLARE_METATYPE(irc::TextEncoding)

class TestAnswerEncoding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void answerGoesOutInTheConnectionsEncoding_data();
    void answerGoesOutInTheConnectionsEncoding();
    void busyNoticeGoesOutInTheConnectionsEncoding();
    void typedTextGbkCannotHoldGoesInUtf8_data();
    void typedTextGbkCannotHoldGoesInUtf8();

private:
    // The program connected with encoding and joined to the channel (once per encoding).
    bool connectWith(irc::TextEncoding encoding);
    // Whether the server knows no user "me", asked until it says so (ISON).
    bool nickIsFree();
    // The text of the program's next message to the channel; nullopt on timeout.
    std::optional<std::string> nextReply(int timeoutMs = 10000);

    std::unique_ptr<testsupport::NgircdServer> m_server;
    std::unique_ptr<testsupport::AnswerService> m_service;
    std::unique_ptr<testsupport::IrcTestClient> m_bob;
    std::optional<irc::TextEncoding> m_connected;
};

void TestAnswerEncoding::initTestCase() {
    m_server = std::make_unique<testsupport::NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    m_service = std::make_unique<testsupport::AnswerService>();
    QVERIFY2(m_service->isRunning(), qPrintable(m_service->errorString()));
    m_bob = std::make_unique<testsupport::IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join(kChannel));
}

void TestAnswerEncoding::cleanupTestCase() {
    testsupport::closeAllWindows();
    m_bob.reset();
    m_service.reset();
    m_server.reset();
}

bool TestAnswerEncoding::connectWith(irc::TextEncoding encoding) {
    if (m_connected == encoding)
        return true;
    const bool wasConnected = m_connected.has_value();
    m_connected.reset();
    if (!testsupport::closeAllWindows())
        return false;
    // The nick is free again once the server has let the last connection go.
    if (wasConnected && !nickIsFree())
        return qWarning("the last connection did not quit"), false;
    testsupport::frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    if (!waitUntil([&] {
            CIRCView* view = testsupport::serverView();
            dialog = view ? view->ConnectDialog() : nullptr;
            return dialog && dialog->isVisible();
        }))
        return qWarning("no connection dialog"), false;
    dialog->PortEdit()->setText(QString::number(m_server->port()));
    dialog->NickEdit()->setText(QStringLiteral("me"));
    dialog->EncodingBox()->setCurrentIndex(encoding == irc::TextEncoding::Utf8 ? 1 : 0);
    dialog->OkButton()->click();
    if (!waitUntil([] { return testsupport::frame()->Irc()->IsConnected(); }) ||
        !testsupport::typeJoin(kChannel))
        return qWarning("the program did not connect"), false;
    // Joined once its greeting reaches bob.
    if (!m_bob->waitForText("clever Dick"))
        return qWarning("the program did not join"), false;
    m_connected = encoding;
    return true;
}

bool TestAnswerEncoding::nickIsFree() {
    return waitUntil([&] {
        m_bob->sendLine("ISON me");
        const auto reply = m_bob->waitForLine(
            [](const std::string& line) { return line.find(" 303 bob :") != std::string::npos; });
        // ":server 303 bob :" with nobody after the colon.
        return reply && reply->substr(reply->find(" 303 bob :") + 10).find("me") != 0;
    });
}

std::optional<std::string> TestAnswerEncoding::nextReply(int timeoutMs) {
    const auto line = m_bob->waitForLine(
        [](const std::string& received) { return replyText(received).has_value(); }, timeoutMs);
    return line ? replyText(*line) : std::nullopt;
}

void TestAnswerEncoding::answerGoesOutInTheConnectionsEncoding_data() {
    QTest::addColumn<irc::TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("question"); // bob's bytes after "me,"
    QTest::addColumn<QByteArray>("answer");   // the reply's bytes after the colour code
    QTest::addColumn<QString>("shown");       // the own line in the channel window
    const auto bytes = [](const std::string& s) { return QByteArray::fromStdString(s); };
    const QString saoPaulo = QStringLiteral("<me>>> São Paulo is in Brazil.\n");
    const QString askInEnglish = QStringLiteral("<me>>> 请用英文提问\n");
    // Rows of one encoding together: the program connects anew when the encoding changes.
    QTest::newRow("UTF-8: the service's GBK answer in UTF-8")
        << irc::TextEncoding::Utf8 << bytes(kHelloUtf8) << bytes(kAskInEnglishUtf8) << askInEnglish;
    QTest::newRow("UTF-8: a name GBK lacks, asked and answered whole")
        << irc::TextEncoding::Utf8 << bytes("where is " + kSaoPauloUtf8)
        << bytes(kSaoPauloUtf8 + " is in Brazil.") << saoPaulo;
    QTest::newRow("GBK: a GBK question answered in GBK")
        << irc::TextEncoding::Gbk << bytes(kHelloGbk) << bytes(kAskInEnglishGbk) << askInEnglish;
    QTest::newRow("GBK: an answer GBK cannot hold goes in UTF-8")
        << irc::TextEncoding::Gbk << bytes("where is " + kSaoPauloUtf8)
        << bytes(kSaoPauloUtf8 + " is in Brazil.") << saoPaulo;
}

void TestAnswerEncoding::answerGoesOutInTheConnectionsEncoding() {
    QFETCH(irc::TextEncoding, encoding);
    QFETCH(QByteArray, question);
    QFETCH(QByteArray, answer);
    QFETCH(QString, shown);
    QVERIFY(connectWith(encoding));
    m_bob->sendLine("PRIVMSG " + kChannel + " :me," + question.toStdString());
    const auto reply = nextReply();
    QVERIFY(reply);
    QCOMPARE(QByteArray::fromStdString(*reply), kTextPrefix.c_str() + answer);
    CIRCRView* window = testsupport::channelWindow(kChannel);
    QVERIFY(window);
    QVERIFY(waitUntil([&] { return window->m_wndOutput->toPlainText().contains(shown); }));
}

void TestAnswerEncoding::busyNoticeGoesOutInTheConnectionsEncoding() {
    QVERIFY(connectWith(irc::TextEncoding::Utf8));
    // More questions at once than one asker is owed answers: the rest are not asked, and
    // bob hears so once his answers have gone.
    std::string burst;
    for (int n = 1; n <= ornex::limits::kAnswersPerAsker + 2; ++n)
        burst += "PRIVMSG " + kChannel + " :me,what is " + std::to_string(n) + " + 1000?\r\n";
    m_bob->sendRaw(burst);
    std::optional<std::string> busy;
    for (int i = 0; i <= ornex::limits::kAnswersPerAsker && !busy; ++i) {
        const auto reply = nextReply(30000);
        QVERIFY(reply);
        if (reply->find(" + 1000 = ") == std::string::npos)
            busy = reply;
    }
    QVERIFY(busy);
    QCOMPARE(QByteArray::fromStdString(*busy), QByteArray::fromStdString(kTextPrefix + kBusyUtf8));
    QVERIFY(busy->find(kBusyGbk) == std::string::npos);
}

void TestAnswerEncoding::typedTextGbkCannotHoldGoesInUtf8_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("sent"); // the text's bytes after the colour code
    QTest::newRow("GBK holds it: GBK")
        << QStringLiteral("你好") << QByteArray::fromStdString(kHelloGbk);
    QTest::newRow("GBK lacks a character: UTF-8, nothing lost")
        << QStringLiteral("你好 São Paulo")
        << QByteArray::fromStdString(kHelloUtf8 + " " + kSaoPauloUtf8);
}

void TestAnswerEncoding::typedTextGbkCannotHoldGoesInUtf8() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, sent);
    QVERIFY(connectWith(irc::TextEncoding::Gbk));
    CIRCRView* window = testsupport::channelWindow(kChannel);
    QVERIFY(testsupport::activate(window));
    testsupport::typeLine(typed.toStdString());
    const auto reply = nextReply();
    QVERIFY(reply);
    QCOMPARE(QByteArray::fromStdString(*reply), kTextPrefix.c_str() + sent);
}

ORNEX_GUI_TEST_MAIN(TestAnswerEncoding)
#include "tst_answer_encoding.moc"
