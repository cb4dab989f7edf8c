// The program's own ornex-answerd: started on a free loopback port, asked by the question
// workers (also by one asked before it was ready), stopped with SIGTERM; and the ways it can
// fail to start, which leave questions to the environment's or the built-in service.
#include "BrowserTesting.h"
#include "DataPaths.h"
#include "GuiTestMain.h"
#include "LocalAnswerService.h"
#include "qa/core/QaSettings.h"
#include "qa/core/ServiceEndpoint.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpSocket>

#include <csignal>

using namespace browsertest;

namespace {

const qa::QaEndpoint kEnvironmentService{"127.0.0.1", 9};

QString serviceProgram() {
    return testsupport::builtProgram(QStringLiteral("service/ornex-answerd"));
}

// One question on a new connection, as the program asks; the whole reply.
QByteArray askOnce(const QString& host, quint16 port, const QByteArray& encodedQuestion) {
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(10000))
        return {};
    socket.write("GET " + QByteArray(qa::QA_SERVICE_PATH) + "?query=" + encodedQuestion +
                 " HTTP/1.1\r\nHost: " + host.toLatin1() + "\r\nConnection: close\r\n\r\n");
    QByteArray reply;
    while (socket.waitForReadyRead(10000))
        reply += socket.readAll();
    return reply + socket.readAll();
}

bool processExists(qint64 pid) {
    return pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

// The first process whose parent is parent and whose command line starts with program.
qint64 childRunning(qint64 parent, const QByteArray& program) {
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !cmdline.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its ")".
        const QByteArray fields = stat.readAll();
        const QList<QByteArray> after = fields.mid(fields.lastIndexOf(')') + 2).split(' ');
        if (after.size() > 1 && after.at(1).toLongLong() == parent &&
            cmdline.readAll().startsWith(program))
            return pid;
    }
    return 0;
}

} // namespace

class TestLocalService : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void startsAnswersAndStops();
    void questionAskedBeforeReadyWaitsForIt();
    void failureLeavesQuestionsToTheOtherService_data();
    void failureLeavesQuestionsToTheOtherService();
    void statusBarSaysWhenItCannotStart();
    void programStartsItsServiceAndTakesItAlong();
};

void TestLocalService::initTestCase() {
    QVERIFY(QFileInfo::exists(serviceProgram()));
    QCOMPARE(qa::ServiceEndpoint(), kEnvironmentService);
}

void TestLocalService::cleanup() {
    qa::ClearServiceEndpoint();
    qputenv(qa::QA_SERVICE_ENV, "127.0.0.1:9");
}

void TestLocalService::startsAnswersAndStops() {
    LocalAnswerService service(serviceProgram());
    QSignalSpy ready(&service, &LocalAnswerService::ready);
    QSignalSpy failed(&service, &LocalAnswerService::failed);
    service.Start();
    QVERIFY(ready.wait(10000));
    QVERIFY(service.IsReady());
    const QString host = ready.at(0).at(0).toString();
    const auto port = ready.at(0).at(1).value<quint16>();
    QCOMPARE(host, QStringLiteral("127.0.0.1"));
    QVERIFY(port != 0 && port != 9);
    // Every question goes to it now, over the environment's service.
    QCOMPARE(qa::ServiceEndpoint(), (qa::QaEndpoint{"127.0.0.1", port}));
    const QByteArray reply = askOnce(host, port, "what+is+the+capital+of+France%3F");
    QVERIFY2(reply.startsWith("HTTP/1.1 200 "), reply.constData());
    QVERIFY(reply.contains("Paris"));

    const qint64 pid = service.ProcessId();
    QVERIFY(processExists(pid));
    service.Stop();
    QVERIFY(!processExists(pid));
    QCOMPARE(qa::ServiceEndpoint(), kEnvironmentService);
    QCOMPARE(failed.count(), 0); // a stop asked for is no failure
}

void TestLocalService::questionAskedBeforeReadyWaitsForIt() {
    CORNEXView* view = browserView();
    QVERIFY(view);
    activate(view);
    QVERIFY(testsupport::waitUntil([&] { return !view->IsBusy(); }));
    QFile::remove(platform::TempPagePath());

    LocalAnswerService service(serviceProgram());
    QSignalSpy ready(&service, &LocalAnswerService::ready);
    service.Start();
    // Asked at once: the service cannot have said where it listens yet, since its output is
    // read only when this thread returns to its event loop.
    LoadWatch loads(view->Browser());
    askByEnter(view, QStringLiteral("what is the capital of Japan"));
    QVERIFY(view->IsBusy());
    QCOMPARE(ready.count(), 0);
    QVERIFY(loads.waitForAnswer(view));
    QCOMPARE(ready.count(), 1);
    const QByteArray page = fileBytes(platform::TempPagePath());
    QVERIFY2(page.contains("Tokyo"), page.constData());
}

void TestLocalService::failureLeavesQuestionsToTheOtherService_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QStringLiteral("/nonexistent/ornex-answerd")
                             << QStringLiteral("启动失败");
    QTest::newRow("exits at once") << QStringLiteral("/bin/false") << QStringLiteral("已退出");
    QTest::newRow("says something else")
        << QStringLiteral("/bin/echo") << QStringLiteral("输出无法识别");
}

void TestLocalService::failureLeavesQuestionsToTheOtherService() {
    QFETCH(QString, program);
    QFETCH(QString, reason);
    LocalAnswerService service(program);
    QSignalSpy ready(&service, &LocalAnswerService::ready);
    QSignalSpy failed(&service, &LocalAnswerService::failed);
    service.Start();
    QVERIFY(failed.wait(10000));
    QCOMPARE(failed.count(), 1);
    QVERIFY2(failed.at(0).at(0).toString().contains(reason),
             qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(ready.count(), 0);
    QVERIFY(!service.IsReady());
    // Nothing waits for it any longer.
    QCOMPARE(qa::ServiceEndpoint(), kEnvironmentService);
}

void TestLocalService::statusBarSaysWhenItCannotStart() {
    // No ornex-answerd beside this test's executable nor in a service/ next to its folder.
    qunsetenv(qa::QA_SERVICE_ENV);
    QVERIFY(LocalAnswerService::FindProgram().isEmpty());
    CORNEXApp::instance()->StartLocalAnswerService();
    QVERIFY(testsupport::waitUntil([] {
        return frame()->statusBar()->currentMessage().contains(
            QStringLiteral("本地问答服务不可用"));
    }));
    QVERIFY(frame()->statusBar()->currentMessage().contains(QStringLiteral("内置服务器")));
}

void TestLocalService::programStartsItsServiceAndTakesItAlong() {
    // The real program from the build tree, with no service or data folder named in its
    // environment, started from another folder: it finds its data through the build tree.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QString::fromLatin1(qa::QA_SERVICE_ENV));
    environment.remove(QStringLiteral("ORNEX_DATA_DIR"));
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(QDir::tempPath());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(testsupport::builtProgram(QStringLiteral("shell/ornex")), {});
    QVERIFY(program.waitForStarted(10000));
    qint64 service = 0;
    QVERIFY(testsupport::waitUntil(
        [&] { return (service = childRunning(program.processId(), serviceProgram().toUtf8())); },
        20000));
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(service));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    // It reads the program's own data folder, wherever either was started from.
    QCOMPARE(
        cmdline.readAll().split('\0').mid(1, 6),
        (QList<QByteArray>{
            "--host", "127.0.0.1", "--port", "0", "--data",
            QFile::encodeName(QDir(QStringLiteral(ORNEX_SOURCE_DIR "/data")).canonicalPath())}));

    // However the program ends, its service ends with it.
    program.kill();
    QVERIFY(program.waitForFinished(10000));
    QVERIFY(testsupport::waitUntil([&] { return !processExists(service); }, 10000));
}

ORNEX_GUI_TEST_MAIN(TestLocalService)
#include "tst_local_service.moc"
