// Desktop notifications on a session bus of the test's own (the suite runs under
// dbus-run-session), with the notification service played by an object of the test: a
// mention in a window behind and a private message each call Notify; with notifications
// turned off in the settings menu, nothing is called. Skipped when there is no session bus.
#include "AttentionTesting.h"
#include "CIRCRView.h"
#include "CIRCView.h"
#include "ChannelTesting.h"
#include "GuiTestMain.h"
#include "IrcTestClient.h"
#include "NgircdServer.h"
#include "ProgramWindows.h"
#include "Resource.h"
#include "TestSupport.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>
#include <QTest>
#include <QVariantMap>

#include <memory>

using namespace channeltest;
using attentiontest::settingsItem;
using testsupport::IrcTestClient;
using testsupport::NgircdServer;
using testsupport::waitUntil;

// The freedesktop notification service, as far as the program calls it.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString summary;
        QString body;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout) {
        Q_UNUSED(appName);
        Q_UNUSED(replacesId);
        Q_UNUSED(appIcon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(expireTimeout);
        calls.append({summary, body});
        return static_cast<uint>(calls.size());
    }
};

class TestNotificationsNgircd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void mentionBehindIsNotified();
    void privateMessageIsNotified();
    void turnedOffNotifiesNothing();

private:
    NotificationService m_service;
    std::unique_ptr<NgircdServer> m_server;
    std::unique_ptr<IrcTestClient> m_bob;
    CIRCRView* m_front = nullptr;
};

void TestNotificationsNgircd::initTestCase() {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS") ||
        !QDBusConnection::sessionBus().isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    QDBusConnection bus = QDBusConnection::sessionBus();
    QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_service,
                               QDBusConnection::ExportAllSlots));
    QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.Notifications")));
    QVERIFY(settingsItem(ID_SETTINGS_NOTIFICATIONS)->isChecked()); // on unless turned off

    m_server = std::make_unique<NgircdServer>();
    QVERIFY2(m_server->start(), qPrintable(m_server->log()));
    QString why;
    QVERIFY2(testsupport::connectProgram(m_server->port(), QStringLiteral("ornex"), false, &why),
             qPrintable(why));
    QVERIFY(waitUntil([] { return serverPaneText().contains(QStringLiteral("End of MOTD command")); }));
    for (const char* channel : {"/join #back", "/join #later", "/join #front"})
        type(serverView()->m_wndInput, QString::fromUtf8(channel));
    m_front = newestChannelWindow();
    QVERIFY(m_front);
    m_bob = std::make_unique<IrcTestClient>();
    QVERIFY(m_bob->connectTo(m_server->port()));
    QVERIFY(m_bob->registerAs("bob"));
    for (const char* channel : {"#back", "#later", "#front"})
        QVERIFY(m_bob->join(channel));
    QVERIFY(waitUntil([&] { return attentiontest::hasMember(m_front, QStringLiteral("bob")); }));
    QVERIFY(activate(m_front));
}

void TestNotificationsNgircd::cleanupTestCase() {
    closeAllWindows();
    m_bob.reset();
    m_server.reset();
}

void TestNotificationsNgircd::mentionBehindIsNotified() {
    m_bob->sendLine("PRIVMSG #back :no one named here");
    m_bob->sendLine("PRIVMSG #back :ornex: <b>are you there</b>?");
    QVERIFY(waitUntil([&] { return !m_service.calls.isEmpty(); }));
    const NotificationService::Call call = m_service.calls.first();
    QVERIFY2(call.summary.contains(QStringLiteral("#back")), qPrintable(call.summary));
    // The remote text reads as written, whatever markup the service understands.
    QVERIFY2(call.body.contains(QStringLiteral("&lt;b&gt;are you there&lt;/b&gt;")),
             qPrintable(call.body));
    QCOMPARE(m_service.calls.size(), 1); // the line without the nick asked for nothing
}

void TestNotificationsNgircd::privateMessageIsNotified() {
    const int before = static_cast<int>(m_service.calls.size());
    m_bob->sendLine("PRIVMSG ornex :a private word");
    QVERIFY(waitUntil([&] { return m_service.calls.size() > before; }));
    QVERIFY2(m_service.calls.last().summary.contains(QStringLiteral("bob")),
             qPrintable(m_service.calls.last().summary));
    QVERIFY(m_service.calls.last().body.contains(QStringLiteral("a private word")));
}

void TestNotificationsNgircd::turnedOffNotifiesNothing() {
    const int before = static_cast<int>(m_service.calls.size());
    QAction* notifications = settingsItem(ID_SETTINGS_NOTIFICATIONS);
    notifications->trigger();
    QVERIFY(!notifications->isChecked());
    m_bob->sendLine("PRIVMSG #later :ornex: while they are off");
    QVERIFY(waitUntil(
        [] { return attentiontest::windowMenuEntry(QStringLiteral("#later")).contains("(1)"); }));
    notifications->trigger();
    QVERIFY(notifications->isChecked());
    // Calls arrive in the order they were made: once the next one is here, none came between.
    m_bob->sendLine("PRIVMSG #later :ornex: and now they are on");
    QVERIFY(waitUntil([&] { return m_service.calls.size() > before; }));
    QCOMPARE(m_service.calls.size(), before + 1);
    QVERIFY(m_service.calls.last().body.contains(QStringLiteral("now they are on")));
}

ORNEX_GUI_TEST_MAIN(TestNotificationsNgircd)
#include "tst_notifications_ngircd.moc"
