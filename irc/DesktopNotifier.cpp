#include "DesktopNotifier.h"

#include "Resource.h"
#include "Strings.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>
#include <QVariantMap>

DesktopNotifier::DesktopNotifier(QObject* parent) : QObject(parent) {}

void DesktopNotifier::Notify(const QString& summary, const QString& body) {
    // Without a bus address the D-Bus library would try to launch a bus of its own.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    // A service may read markup in the body: remote text is escaped so it reads as written.
    call << LoadResString(IDR_IRCTYPE) << 0u << QString() << summary << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << -1;
    bus.asyncCall(call); // the answer (or the error of a missing service) is not waited for
}
