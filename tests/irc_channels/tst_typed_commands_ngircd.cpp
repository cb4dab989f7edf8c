// Typed commands on a GBK connection against a real ngircd, read by bob, a raw client: a
// command whose text GBK cannot hold reaches him in UTF-8, whole; one that GBK holds still in
// GBK. The window shows the user's own line as typed.
#include "CConnectDlg.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcRouter.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ReceivedLines.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <memory>
#include <string>

using namespace channeltest;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

namespace {

const std::string kChannel = "#u";

// The text of the program's line with command to target as bob receives it.
std::optional<std::string> textOf(const std::string& line, const std::string& command,
                                  const std::string& target) {
    return testsupport::MessageText(line, "me", command, target);
}

} // namespace

class TestTypedCommandsNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void commandTextGoesOutWhole_data();
    void commandTextGoesOutWhole();

private:
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
    CIRCRView* m_window = nullptr;
};

void TestTypedCommandsNgircd::initTestCase() {
    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    QVERIFY(m_bob->join(kChannel));

    // The program as "me" on a GBK connection, the bot off.
    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dialog = nullptr;
    QVERIFY(waitUntil([&] {
        dialog = serverView() ? serverView()->ConnectDialog() : nullptr;
        return dialog && dialog->isVisible();
    }));
    dialog->PortEdit()->setText(QString::number(m_server->port()));
    dialog->NickEdit()->setText(QStringLiteral("me"));
    dialog->EncodingBox()->setCurrentIndex(0);
    QCOMPARE(dialog->EncodingBox()->currentText(), QStringLiteral("GBK"));
    dialog->AnswerCheck()->setChecked(false);
    dialog->OkButton()->click();
    QVERIFY(waitUntil([] { return frame()->Irc()->IsConnected(); }));
    QVERIFY(testsupport::typeJoin(kChannel));
    QVERIFY(m_bob->waitForText(" JOIN :" + kChannel));
    QVERIFY(m_bob->waitForText(" PRIVMSG " + kChannel + " :")); // the greeting
    m_window = testsupport::channelWindow(kChannel);
    QVERIFY(m_window);
}

void TestTypedCommandsNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestTypedCommandsNgircd::commandTextGoesOutWhole_data() {
    QTest::addColumn<QString>("typed");     // into the channel window's input line
    QTest::addColumn<QByteArray>("target"); // of the PRIVMSG bob receives
    QTest::addColumn<QByteArray>("text");   // its text as bob receives it
    QTest::addColumn<QString>("window");    // where the own line is shown
    QTest::addColumn<QString>("shown");
    const QByteArray action = QByteArray("\x01") + "ACTION ";
    QTest::newRow("/me, GBK lacks a character: UTF-8")
        << QStringLiteral("/me 去 São Paulo") << QByteArray(kChannel.c_str())
        << action + "\xE5\x8E\xBB S\xC3\xA3o Paulo\x01" << QString::fromStdString(kChannel)
        << QStringLiteral("* me 去 São Paulo\n");
    QTest::newRow("/me, GBK holds it: GBK")
        << QStringLiteral("/me 去北京") << QByteArray(kChannel.c_str())
        << action + "\xC8\xA5\xB1\xB1\xBE\xA9\x01" << QString::fromStdString(kChannel)
        << QStringLiteral("* me 去北京\n");
    QTest::newRow("/msg, GBK lacks a character: UTF-8")
        << QStringLiteral("/msg bob Ελλάδα") << QByteArray("bob")
        << QByteArray::fromStdString(kSaidPrefix) +
               "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xAC\xCE\xB4\xCE\xB1"
        << QStringLiteral("bob") << QStringLiteral("<me>>> Ελλάδα\n");
}

void TestTypedCommandsNgircd::commandTextGoesOutWhole() {
    QFETCH(QString, typed);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, text);
    QFETCH(QString, window);
    QFETCH(QString, shown);
    type(m_window->m_wndInput, typed);
    const auto line = m_bob->waitForLine([&](const std::string& received) {
        return textOf(received, "PRIVMSG", target.toStdString()).has_value();
    });
    QVERIFY(line);
    QCOMPARE(QByteArray::fromStdString(*textOf(*line, "PRIVMSG", target.toStdString())), text);
    QVERIFY(waitUntil([&] {
        const CIRCRView* view = window.startsWith(u'#') ? frame()->Irc()->FindChannelWindow(window)
                                                        : frame()->Irc()->FindPrivateWindow(window);
        return view && paneText(view).contains(shown);
    }));
}

ORNEX_GUI_TEST_MAIN(TestTypedCommandsNgircd)
#include "tst_typed_commands_ngircd.moc"
