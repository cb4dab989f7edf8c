// Time stamps in the panes, on a connection without network: off by default; once on, every
// line begins with "[HH:MM] " at the time the server stamped on it (server-time), else the
// time it came or was said; turning them off again leaves the lines shown as they are. The
// chat log takes the server's time as well.
#include "CChatRichEdit.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "CInputEdit.h"
#include "CMainFrame.h"
#include "ChannelTesting.h"
#include "ChatLog.h"
#include "GuiTestMain.h"
#include "TestSupport.h"
#include "ViewSettings.h"

#include <QAction>
#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <QTextBlock>

#include <memory>

using namespace channeltest;

namespace {

QString stampOf(const QDateTime& when) {
    return when.toLocalTime().toString(QStringLiteral("[HH:mm] "));
}

// Whether line is text stamped with a time between two moments (a minute may turn between).
bool stampedNow(const QString& line, const QString& text, const QDateTime& from,
                const QDateTime& to) {
    return line == stampOf(from) + text || line == stampOf(to) + text;
}

// What the chat logs hold in the files named for day ("yyyy-MM-dd.log"), all together.
QString loggedOn(const QDate& day) {
    QString text;
    QDirIterator files(ChatLog::Folder(), {day.toString(QStringLiteral("yyyy-MM-dd")) + ".log"},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

QString lastLine(const CChatRichEdit* pane) {
    return pane->document()->lastBlock().previous().text();
}

} // namespace

class TestTimeStamps : public QObject {
    Q_OBJECT
private slots:
    void offUntilTurnedOnThenServerTimeOrNow();
};

void TestTimeStamps::offUntilTurnedOnThenServerTimeOrNow() {
    CIRCView* server = openUnconnectedServerWindow();
    QVERIFY(server);
    FakeConnection fake(server);
    CIRCRView* window = openChannelWindow(" #a");
    QVERIFY(window);
    FakeConnection::tookBefore({":me!u@h JOIN :#a\r\n"});
    CChatRichEdit* pane = window->m_wndOutput;

    // Off by default: lines keep their form.
    QVERIFY(!ViewSettings::TimeStamps());
    FakeConnection::receive(":bob!u@h PRIVMSG #a :before\r\n");
    QCOMPARE(lastLine(pane), QStringLiteral(" <bob>>> before"));

    QAction* item = frame()->findChild<QAction*>(QStringLiteral("timeStampsAction"));
    QVERIFY(item);
    QVERIFY(!item->isChecked());
    item->trigger();
    QVERIFY(ViewSettings::TimeStamps());

    // The server's time on the line, in the user's time zone.
    FakeConnection::receive("@time=2021-03-04T05:06:07.890Z :bob!u@h PRIVMSG #a :tagged\r\n");
    const QDateTime tagged =
        QDateTime::fromString(QStringLiteral("2021-03-04T05:06:07.890Z"), Qt::ISODateWithMs);
    QCOMPARE(lastLine(pane), stampOf(tagged) + QStringLiteral(" <bob>>> tagged"));
    // The log has it at that time too, in that day's file.
    const QDateTime local = tagged.toLocalTime();
    const QString logged = QStringLiteral("[%1]  <bob>>> tagged\n")
                               .arg(local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QVERIFY2(testsupport::waitUntil([&] { return loggedOn(local.date()).contains(logged); }),
             qPrintable(loggedOn(local.date())));
    FakeConnection::receive("@time=2021-03-04T05:06:07Z :srv 372 me :- motd\r\n");
    QCOMPARE(lastLine(server->m_wndOutput), stampOf(tagged) + QStringLiteral("- motd"));

    // Without a tag, the time it came; a line the user says, the time it is said.
    QDateTime from = QDateTime::currentDateTime();
    FakeConnection::receive(":bob!u@h PRIVMSG #a :untagged\r\n");
    QVERIFY2(stampedNow(lastLine(pane), QStringLiteral(" <bob>>> untagged"), from,
                        QDateTime::currentDateTime()),
             qPrintable(lastLine(pane)));
    from = QDateTime::currentDateTime();
    type(window->m_wndInput, QStringLiteral("hello"));
    QVERIFY2(stampedNow(lastLine(pane), QStringLiteral("<me>>> hello"), from,
                        QDateTime::currentDateTime()),
             qPrintable(lastLine(pane)));

    // Off again: new lines come without, the stamped ones stay as they were shown.
    item->trigger();
    QVERIFY(!ViewSettings::TimeStamps());
    FakeConnection::receive("@time=2021-03-04T05:06:07.890Z :bob!u@h PRIVMSG #a :after\r\n");
    QCOMPARE(lastLine(pane), QStringLiteral(" <bob>>> after"));
    QVERIFY(pane->toPlainText().contains(stampOf(tagged) + QStringLiteral(" <bob>>> tagged\n")));
    closeAllWindows();
}

ORNEX_GUI_TEST_MAIN(TestTimeStamps)
#include "tst_time_stamps.moc"
