// The running program's own folder: where it lies, that it goes when the program quits, and
// that a killed program's folder is removed when the next one starts while a running one's
// is kept. Each program in these tests is a child process of this test (the same binary, in
// the role named by its first argument), as each instance of the program is a process.
#include "InstanceFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>
#include <iostream>
#include <string>
#include <utime.h>

namespace {

constexpr char kQuitRole[] = "--as-program-that-quits";
constexpr char kHoldRole[] = "--as-program-that-runs";

// A program's life as far as its folder goes: open it at start, say where it is, then quit
// (the folder goes with the application object) or run until killed.
int RunAsProgram(int argc, char** argv, bool hold) {
    QCoreApplication app(argc, argv);
    std::cout << platform::InstanceFolder::Open().toStdString() << std::endl;
    if (hold) {
        std::string line;
        std::getline(std::cin, line); // runs until killed or its input closes
    }
    return 0;
}

} // namespace

class TestInstanceFolder : public QObject {
    Q_OBJECT

private:
    // Starts this binary as a program in role, with env; waits for the path it prints.
    QString startProgram(QProcess& program, const char* role, const QProcessEnvironment& env) {
        program.setProcessEnvironment(env);
        program.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(role)});
        if (!program.waitForStarted(10000) || !program.waitForReadyRead(10000))
            return {};
        return QString::fromLocal8Bit(program.readLine()).trimmed();
    }
    QProcessEnvironment environment(const QString& runtime, const QString& cache) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        if (!runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        return env;
    }

private slots:
    void liesInTheRuntimeFolderOrTheCache_data() {
        QTest::addColumn<bool>("runtimeSet");
        QTest::addColumn<bool>("runtimeExists");
        QTest::addColumn<QString>("under");
        QTest::newRow("runtime folder") << true << true << "run";
        QTest::newRow("no runtime folder in the session") << false << false << "cache/ornex";
        QTest::newRow("a runtime folder that is gone") << true << false << "cache/ornex";
    }
    void liesInTheRuntimeFolderOrTheCache() {
        QFETCH(bool, runtimeSet);
        QFETCH(bool, runtimeExists);
        QFETCH(QString, under);
        QTemporaryDir top;
        const QString runtime = top.filePath(QStringLiteral("run"));
        if (runtimeExists)
            QVERIFY(QDir().mkpath(runtime));
        QProcess program;
        const QString folder =
            startProgram(program, kQuitRole,
                         environment(runtimeSet ? runtime : QString(), top.filePath("cache")));
        QCOMPARE(folder, QDir(top.filePath(under))
                             .filePath(QStringLiteral("ornex-%1").arg(program.processId())));
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 0);
        // Gone with the program, its parent kept.
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(QFileInfo(top.filePath(under)).isDir());
    }

    void isItsOwnerOnly() {
        QTemporaryDir top;
        QProcess program;
        const QString folder =
            startProgram(program, kHoldRole, environment(top.path(), top.path()));
        QVERIFY(QFileInfo(folder).isDir());
        QCOMPARE(QFileInfo(folder).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(10000));
    }

    // Two programs run; one is killed, so its folder stays behind. The next program to start
    // removes that one and folders never locked that are old, and keeps the running program's
    // and one just made.
    void startRemovesWhatKilledProgramsLeft() {
        QTemporaryDir top;
        const QProcessEnvironment env = environment(top.path(), top.path());
        QProcess killed;
        QProcess running;
        const QString killedFolder = startProgram(killed, kHoldRole, env);
        const QString runningFolder = startProgram(running, kHoldRole, env);
        QVERIFY(QFileInfo(killedFolder).isDir());
        QVERIFY(QFileInfo(runningFolder).isDir());
        QVERIFY(QFile(killedFolder + QStringLiteral("/temp.htm")).open(QIODevice::WriteOnly));
        killed.kill();
        QVERIFY(killed.waitForFinished(10000));
        QVERIFY(QFileInfo(killedFolder).isDir());

        const QString oldUnlocked = top.filePath(QStringLiteral("ornex-1"));
        const QString newUnlocked = top.filePath(QStringLiteral("ornex-2"));
        QVERIFY(QDir().mkpath(oldUnlocked));
        QVERIFY(QDir().mkpath(newUnlocked));
        const std::time_t anHourAgo = QDateTime::currentSecsSinceEpoch() - 3600;
        const utimbuf times{anHourAgo, anHourAgo};
        QCOMPARE(::utime(QFile::encodeName(oldUnlocked).constData(), &times), 0);
        const QString notAFolder = top.filePath(QStringLiteral("ornex-notes"));
        QVERIFY(QFile(notAFolder).open(QIODevice::WriteOnly));

        QProcess next;
        const QString nextFolder = startProgram(next, kQuitRole, env);
        QVERIFY(!nextFolder.isEmpty());
        QVERIFY(next.waitForFinished(10000));
        QVERIFY(!QFileInfo::exists(killedFolder));
        QVERIFY(!QFileInfo::exists(oldUnlocked));
        QVERIFY(QFileInfo(runningFolder).isDir());
        QVERIFY(QFileInfo(newUnlocked).isDir());
        QVERIFY(QFileInfo(notAFolder).isFile());

        running.closeWriteChannel();
        QVERIFY(running.waitForFinished(10000));
        QVERIFY(!QFileInfo::exists(runningFolder));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && (qstrcmp(argv[1], kQuitRole) == 0 || qstrcmp(argv[1], kHoldRole) == 0))
        return RunAsProgram(argc, argv, qstrcmp(argv[1], kHoldRole) == 0);
    QCoreApplication app(argc, argv);
    TestInstanceFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instance_folder.moc"
