// The user's choices about chat logs and desktop notifications, kept in the program's
// settings. Every key of them is read and written here only.
#pragma once

namespace chatprefs {

// Channel and private windows are logged to files (on unless turned off).
bool LogsEnabled();
void SetLogsEnabled(bool on);

// Mentions and private messages raise a desktop notification (on unless turned off).
bool NotificationsEnabled();
void SetNotificationsEnabled(bool on);

} // namespace chatprefs
