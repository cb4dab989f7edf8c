// A diagnostic for measuring how long the UI thread is held: when ORNEX_STALL_LOG names a
// file, a short timer on the UI thread appends one line "late MS" to it each time the timer
// fires at least a millisecond late. The longest lateness is the longest stall a user saw.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <cstdio>

namespace platform {

class StallLog : public QObject {
public:
    // A log when the environment asks for one, owned by parent; otherwise nullptr.
    static StallLog* FromEnvironment(QObject* parent);

    StallLog(std::FILE* file, QObject* parent);
    ~StallLog() override;

private:
    void OnTick();

    std::FILE* m_file;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
};

} // namespace platform
