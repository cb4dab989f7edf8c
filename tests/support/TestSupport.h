// Small helpers for widget tests.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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

} // namespace testsupport
