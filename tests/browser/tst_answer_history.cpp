// The copies a browser window keeps of its answer pages: one file per answer holding what the
// page was when it was shown, at most the bound, in a folder of the window's own that goes
// with it, and an empty answer (show the page itself) whenever no copy can be made.
#include "AnswerHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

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

private:
    std::unique_ptr<QTemporaryDir> m_data; // stands for data/
    QString m_page;                        // stands for data/temp.htm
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

QTEST_GUILESS_MAIN(TestAnswerHistory)
#include "tst_answer_history.moc"
