// The chat log's writer thread on its own: a flood of lines to several files arrives whole
// and in order, and a file that cannot be written stops the writer with one report.
#include "ChatLogWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

class TestChatLogWriter : public QObject {
    Q_OBJECT
private slots:
    void floodLosesNoLine();
    void failedWriteStopsWithOneReport();
};

void TestChatLogWriter::floodLosesNoLine() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const int kLines = 100000;
    const QStringList files = {folder.filePath("net/#a/day.log"),
                               folder.filePath("net/#b/day.log")};
    std::atomic<int> failures{0};
    {
        ChatLogWriter writer([&](const QString&, const QString&) { ++failures; });
        for (int i = 0; i < kLines; ++i) {
            // The clock moves on within the flood: each line keeps its own second.
            const irc::LogStamp stamp{2026, 1, 1, 0, i / 10000, i % 60};
            const QString line = QStringLiteral(" <bob>>> line number %1 of the flood\n").arg(i);
            QVERIFY(writer.Append(files[i % 2], line, stamp));
        }
    } // writes what waits, then ends its thread
    QCOMPARE(failures.load(), 0);
    int next[2] = {0, 1};
    for (int f = 0; f < 2; ++f) {
        QFile file(files[f]);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        QCOMPARE(lines.size(), kLines / 2 + 1); // the last is the empty rest after the end
        for (int i = 0; i + 1 < lines.size(); ++i) {
            const QByteArray stamp =
                QString::asprintf("[2026-01-01 00:%02d:%02d]", next[f] / 10000, next[f] % 60)
                    .toUtf8();
            QVERIFY(lines[i].startsWith(stamp + "  <bob>>> line number " +
                                        QByteArray::number(next[f]) + " of the flood"));
            next[f] += 2;
        }
    }
}

void TestChatLogWriter::failedWriteStopsWithOneReport() {
    QTemporaryDir folder;
    const QString full = folder.filePath("net/#full/day.log");
    QVERIFY(QDir().mkpath(QFileInfo(full).path()));
    QVERIFY(QFile::link(QStringLiteral("/dev/full"), full));
    std::atomic<int> reports{0};
    QString reportedFile;
    ChatLogWriter writer([&](const QString& file, const QString&) {
        reportedFile = file;
        ++reports;
    });
    const irc::LogStamp stamp{2026, 1, 1, 0, 0, 0};
    QVERIFY(writer.Append(full, QStringLiteral("a line\n"), stamp));
    QTRY_VERIFY(reports.load() > 0);
    QCOMPARE(reportedFile, full);
    QVERIFY(!writer.Running());
    QVERIFY(!writer.Append(folder.filePath("net/#ok/day.log"), QStringLiteral("refused\n"), stamp));
    writer.Stop();
    QCOMPARE(reports.load(), 1);
    QVERIFY(!QFile::exists(folder.filePath("net/#ok/day.log")));
}

QTEST_GUILESS_MAIN(TestChatLogWriter)
#include "tst_chat_log_writer.moc"
