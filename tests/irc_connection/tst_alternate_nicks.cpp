// The dialog's alternate nicks against a real ngircd: a taken nick is followed by the user's
// alternates, in order, before the numbered retries.
#include "CChatRichEdit.h"
#include "CConnectDlg.h"
#include "CIRCView.h"
#include "CMainFrame.h"
#include "GuiTestMain.h"
#include "IrcConnection.h"
#include "IrcRouter.h"
#include "IrcTestAccess.h"
#include "IrcTestClient.h"
#include "NetworkStore.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;

class TestAlternateNicks : public QObject {
    Q_OBJECT
private slots:
    void alternatesBeforeTheRetries();
};

void TestAlternateNicks::alternatesBeforeTheRetries() {
    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.log()));
    // Both clients stay connected until the test ends, because the server frees a nick once its
    // holder leaves. With wanted and second held, two nicks are refused in a row before third is
    // tried.
    IrcTestClient wanted;
    QVERIFY(wanted.connectTo(server.port()) && wanted.registerAs("wanted"));
    IrcTestClient second;
    QVERIFY(second.connectTo(server.port()) && second.registerAs("second"));

    frame()->OnCommand(ID_OPEN_IRC);
    CConnectDlg* dlg = waitForDialog();
    QVERIFY(dlg);
    dlg->PortEdit()->setText(QString::number(server.port()));
    dlg->NickEdit()->setText(QStringLiteral("wanted"));
    dlg->AlternateNicksEdit()->setText(QStringLiteral("second, third"));
    dlg->OkButton()->click();

    // Welcomed as the first alternate that is free.
    QVERIFY(waitUntil([] {
        // The view may not exist yet while waitUntil polls, so it is tested before its connection
        // is looked up.
        IrcConnection* connection =
            serverView() ? IrcTestAccess::connection(*serverView()) : nullptr;
        // The nick alone is not enough: the wait also covers the remembering of the network, so
        // the checks below start after both.
        return connection && connection->IsConnected() &&
               connection->Nick() == QStringLiteral("third") && !NetworkStore::Networks().empty();
    }));
    const QString pane = serverView()->m_wndOutput->toPlainText();
    QVERIFY2(pane.contains(QStringLiteral("昵称 wanted 已被占用，改用 second")), qPrintable(pane));
    QVERIFY2(pane.contains(QStringLiteral("昵称 second 已被占用，改用 third")), qPrintable(pane));
    QVERIFY(!pane.contains(QStringLiteral("wanted_")));
    // The server is asked too: 311 is the WHOIS user reply, addressed to wanted and describing
    // third, so the nick holds beyond the connection's own state.
    wanted.sendLine("WHOIS third");
    QVERIFY(wanted.waitForText(" 311 wanted third ").has_value());
}

ORNEX_GUI_TEST_MAIN(TestAlternateNicks)
#include "tst_alternate_nicks.moc"
