// Desktop notifications through the freedesktop notification service on the session bus.
#pragma once

#include <QObject>
#include <QString>

class DesktopNotifier : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifier(QObject* parent = nullptr);

    // Asks the service to show summary with body (plain text). The call is sent and not
    // waited for; without a session bus, or with no service on it, nothing happens.
    void Notify(const QString& summary, const QString& body);
};
