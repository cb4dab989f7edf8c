// Without usable sockets the only thing the user sees is message 104, and no window opens.
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "Startup.h"
#include "TestSupport.h"

#include <QTest>

class TestNoSockets : public QObject {
    Q_OBJECT
private slots:
    void endsWithMessage104() {
        testsupport::MessageBoxRecorder boxes;
        // The probe is static state, so it is set before InitInstance runs and reports no usable
        // sockets whatever the machine has.
        CORNEXApp::SetSocketProbe([] { return false; });
        QVERIFY(!CORNEXApp::instance()->InitInstance());
        QCOMPARE(boxes.texts(), QStringList{QStringLiteral("Windows 通信端口初始化失败。")});
        QVERIFY(!AfxGetMainFrame());
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
        // Clears the probe, which would otherwise outlive this test.
        CORNEXApp::SetSocketProbe({});
    }
};

int main(int argc, char** argv) {
    // Runs before the application object is built, as in the other test programs.
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    TestNoSockets tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_nosockets.moc"
