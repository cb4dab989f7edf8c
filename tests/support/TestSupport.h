// Small helpers for widget tests.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProcess;

namespace testsupport {

// Records every message box instead of showing it, for as long as the object lives.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    QStringList texts() const;
    void clear();
    // Waits (processing events) until at least n boxes were shown.
    bool waitFor(int n, int timeoutMs = 10000) const;
};

// Processes events until cond() holds or the time is up.
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = 10000);

// A free TCP port on 127.0.0.1 (bound and released at once).
quint16 freeLoopbackPort();

// Path of a program built in this build tree, e.g. "service/ornex-answerd".
QString builtProgram(const QString& relativePath);

// Something accepts connections on 127.0.0.1:port now (a 200 ms try).
bool acceptsOn(quint16 port);

// Ends a server process the tests started: SIGTERM, then SIGKILL if it lingers; what it
// printed is appended to log. Nothing when it is not running.
void endServerProcess(QProcess& process, QString& log);

} // namespace testsupport
