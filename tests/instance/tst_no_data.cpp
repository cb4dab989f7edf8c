// A program that finds no data folder says so in its status bar, naming the folders it looked
// in, and still opens its windows; it never falls back to the working directory.
#include "CMainFrame.h"
#include "CORNEXApp.h"
#include "DataPaths.h"
#include "InstanceFolder.h"
#include "Startup.h"

#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// An empty folder named as the data folder; the test binary lies where neither the build
// tree's link nor share/ornex is beside it.
QTemporaryDir& EmptyDataFolder() {
    static QTemporaryDir folder;
    return folder;
}

} // namespace

class TestNoData : public QObject {
    Q_OBJECT
private slots:
    void statusBarNamesTheFoldersLookedIn() {
        QVERIFY(CORNEXApp::instance()->InitInstance());
        QVERIFY(platform::DataDir().isEmpty());
        const QString message = CORNEXApp::instance()->MainFrame()->statusBar()->currentMessage();
        QVERIFY2(message.contains(QStringLiteral("index.htm")), qPrintable(message));
        const QStringList tried = platform::DataDirCandidates();
        QCOMPARE(tried.size(), 3);
        QCOMPARE(tried.first(), EmptyDataFolder().path());
        for (const QString& folder : tried)
            QVERIFY2(message.contains(folder), qPrintable(message));
        // Nothing is read from the working directory in its stead; answers are still saved in
        // the program's own folder.
        QVERIFY(platform::HomePagePath().isEmpty());
        QVERIFY(platform::TempPagePath().startsWith(platform::InstanceFolder::Path() + '/'));
    }
};

int main(int argc, char** argv) {
    qputenv("ORNEX_DATA_DIR", QFile::encodeName(EmptyDataFolder().path()));
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    TestNoData tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_no_data.moc"
