// The copies a browser window keeps of its answer pages: one file per answer holding what the
// page was when it was shown, at most the bound, in a folder of the window's own that goes
// with it, and an empty answer (show the page itself) whenever no copy can be made. The folder
// of a program that was killed is removed by the next one.
#include "AnswerHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}

// This binary, started with it and a data folder, keeps one answer there, prints its history
// folder and waits to be killed: another program with an answer in its history.
const char* const kKeepAndWait = "--keep-and-wait";

int keepAndWait(const QString& data) {
    const QString page = data + QStringLiteral("/temp.htm");
    AnswerHistory history(data + QStringLiteral("/history-XXXXXX"), 10);
    if (!writeFile(page, "<p>Paris</p>") || history.Keep(page).isEmpty())
        return 1;
    std::printf("%s\n", qPrintable(history.Folder()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Starts another program as keepAndWait does; its history folder, empty if it did not start.
QString startAnother(QProcess& process, const QString& data) {
    process.start(QCoreApplication::applicationFilePath(),
                  {QString::fromLatin1(kKeepAndWait), data});
    if (!process.waitForStarted() || !process.waitForReadyRead(10000))
        return QString();
    return QString::fromLocal8Bit(process.readLine()).trimmed();
}

// A folder as an older program left it, without a lock, last changed secsAgo seconds ago.
QString leftFolder(const QString& data, const QString& name, int secsAgo) {
    const QString folder = data + u'/' + name;
    if (!QDir().mkpath(folder) || !writeFile(folder + QStringLiteral("/answer-1.htm"), "x"))
        return QString();
    const timespec then{std::time(nullptr) - secsAgo, 0};
    const timespec times[2] = {then, then};
    return ::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), times, 0) == 0 ? folder
                                                                                       : QString();
}

} // namespace

class TestAnswerHistory : public QObject {
    Q_OBJECT
private slots:
    void init();
    void eachAnswerKeepsItsPage();
    void oldestGoesPastTheBound();
    void noCopy_data();
    void noCopy();
    void folderRemovedFromOutsideIsMadeAgain();
    void foldersAreOwnAndGoWithTheirHistory();
    void foldersOfEndedProgramsAreRemoved();

private:
    std::unique_ptr<QTemporaryDir> m_data; // stands for data/
    QString m_page;                        // stands for the saved temp.htm
    QString folderTemplate() const { return m_data->filePath(QStringLiteral("history-XXXXXX")); }
};

void TestAnswerHistory::init() {
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(m_data->isValid());
    m_page = m_data->filePath(QStringLiteral("temp.htm"));
}

void TestAnswerHistory::eachAnswerKeepsItsPage() {
    AnswerHistory history(folderTemplate(), 10);
    QCOMPARE(history.Folder(), QString()); // nothing made before the first answer
    const QList<QByteArray> answers = {"<p>Paris</p>", "<p>Tokyo</p>", QByteArray(300000, 'x')};
    QStringList copies;
    for (const QByteArray& answer : answers) {
        QVERIFY(writeFile(m_page, answer)); // the next answer is saved over the last
        const QString copy = history.Keep(m_page);
        QVERIFY(!copy.isEmpty());
        QVERIFY(!copies.contains(copy));
        QCOMPARE(QFileInfo(copy).absolutePath(), history.Folder());
        copies << copy;
    }
    const QString folder = history.Folder();
    QCOMPARE(QFileInfo(folder).absolutePath(), m_data->path());
    QVERIFY(QFileInfo(folder).fileName().startsWith(QStringLiteral("history-")));
    for (int i = 0; i < answers.size(); ++i)
        QCOMPARE(fileBytes(copies[i]), answers[i]);
    QCOMPARE(fileBytes(m_page), answers.last()); // the saved page itself is left as it is
}

void TestAnswerHistory::oldestGoesPastTheBound() {
    AnswerHistory history(folderTemplate(), 3);
    QStringList copies;
    for (int i = 0; i < 5; ++i) {
        QVERIFY(writeFile(m_page, QByteArray::number(i)));
        copies << history.Keep(m_page);
        QVERIFY(!copies.last().isEmpty());
    }
    QVERIFY(!QFileInfo::exists(copies[0]));
    QVERIFY(!QFileInfo::exists(copies[1]));
    for (int i = 2; i < 5; ++i)
        QCOMPARE(fileBytes(copies[i]), QByteArray::number(i));
    QCOMPARE(filesIn(history.Folder()).size(), 3);
}

void TestAnswerHistory::noCopy_data() {
    QTest::addColumn<QString>("why");
    QTest::newRow("the folder cannot be made") << "folder";
    QTest::newRow("the page is missing") << "page";
    QTest::newRow("nothing may be kept") << "bound";
}

void TestAnswerHistory::noCopy() {
    QFETCH(QString, why);
    QVERIFY(writeFile(m_page, "<p>Paris</p>"));
    const QString parent =
        why == "folder" ? m_data->filePath(QStringLiteral("missing/deeper")) : m_data->path();
    AnswerHistory history(parent + QStringLiteral("/history-XXXXXX"), why == "bound" ? 0 : 10);
    const QString page = why == "page" ? m_data->filePath(QStringLiteral("gone.htm")) : m_page;

    QCOMPARE(history.Keep(page), QString());
    QCOMPARE(history.Keep(page), QString()); // again at the next answer, and no harm done
    QCOMPARE(fileBytes(m_page), QByteArray("<p>Paris</p>"));
    if (why == "page") {
        // The folder stays usable for the next answer that is there.
        QVERIFY(filesIn(history.Folder()).isEmpty());
        QCOMPARE(fileBytes(history.Keep(m_page)), QByteArray("<p>Paris</p>"));
    } else {
        QCOMPARE(history.Folder(), QString());
        QCOMPARE(QDir(m_data->path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }
}

void TestAnswerHistory::folderRemovedFromOutsideIsMadeAgain() {
    AnswerHistory history(folderTemplate(), 10);
    QVERIFY(writeFile(m_page, "<p>Paris</p>"));
    QVERIFY(!history.Keep(m_page).isEmpty());
    const QString first = history.Folder();
    QVERIFY(QDir(first).removeRecursively());

    QVERIFY(writeFile(m_page, "<p>Tokyo</p>"));
    const QString copy = history.Keep(m_page);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(fileBytes(copy), QByteArray("<p>Tokyo</p>"));
    QVERIFY(QFileInfo(history.Folder()).isDir());
    QCOMPARE(filesIn(history.Folder()).size(), 1);
}

void TestAnswerHistory::foldersAreOwnAndGoWithTheirHistory() {
    QVERIFY(writeFile(m_page, "<p>Paris</p>"));
    QString firstFolder;
    {
        AnswerHistory first(folderTemplate(), 10);
        AnswerHistory second(folderTemplate(), 10);
        const QString a = first.Keep(m_page);
        const QString b = second.Keep(m_page);
        QVERIFY(!a.isEmpty() && !b.isEmpty());
        QVERIFY(first.Folder() != second.Folder());
        firstFolder = first.Folder();
        QVERIFY(QFileInfo(firstFolder).isDir());
    }
    QVERIFY(!QFileInfo::exists(firstFolder));
    // Only the saved page is left in data/.
    QCOMPARE(QDir(m_data->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("temp.htm")});
}

void TestAnswerHistory::foldersOfEndedProgramsAreRemoved() {
    QProcess killed;
    QProcess running;
    const QString killedFolder = startAnother(killed, m_data->path());
    const QString runningFolder = startAnother(running, m_data->path());
    QVERIFY(!killedFolder.isEmpty() && !runningFolder.isEmpty());
    killed.kill();
    QVERIFY(killed.waitForFinished());
    QVERIFY(QFileInfo(killedFolder).isDir()); // a killed program removes nothing
    const QString oldFolder = leftFolder(m_data->path(), QStringLiteral("history-Old123"), 3600);
    const QString newFolder = leftFolder(m_data->path(), QStringLiteral("history-New123"), 0);
    QVERIFY(!oldFolder.isEmpty() && !newFolder.isEmpty());
    const QString unrelated = leftFolder(m_data->path(), QStringLiteral("notes"), 3600);

    AnswerHistory own(folderTemplate(), 10);
    QVERIFY(writeFile(m_page, "<p>Tokyo</p>"));
    QVERIFY(!own.Keep(m_page).isEmpty());
    QVERIFY(!QFileInfo::exists(killedFolder));
    QVERIFY(!QFileInfo::exists(oldFolder));
    // Kept: the folder of a program that runs, one just made, this one's, anything else.
    QCOMPARE(filesIn(runningFolder), QStringList{QStringLiteral("answer-1.htm")});
    QVERIFY(QFileInfo(newFolder).isDir());
    QVERIFY(QFileInfo(own.Folder()).isDir());
    QVERIFY(QFileInfo(unrelated).isDir());
    running.kill();
    running.waitForFinished();
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], kKeepAndWait) == 0)
        return keepAndWait(QString::fromLocal8Bit(argv[2]));
    TestAnswerHistory test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_answer_history.moc"
