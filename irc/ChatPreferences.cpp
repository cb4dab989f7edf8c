/*
 * Each call makes its own default QSettings object, so nothing is cached here: a read sees the
 * last value set, and a key not yet stored reads as true.
 */
#include "ChatPreferences.h"

#include <QSettings>

namespace chatprefs {

namespace {

const QString kLogsKey = QStringLiteral("logs/enabled");
const QString kNotificationsKey = QStringLiteral("view/notifications");

} // namespace

bool LogsEnabled() {
    return QSettings().value(kLogsKey, true).toBool();
}

void SetLogsEnabled(bool on) {
    QSettings().setValue(kLogsKey, on);
}

bool NotificationsEnabled() {
    return QSettings().value(kNotificationsKey, true).toBool();
}

void SetNotificationsEnabled(bool on) {
    QSettings().setValue(kNotificationsKey, on);
}

} // namespace chatprefs
