/*
 * Measures how late a repeating timer fires and appends each notable delay to a file. The
 * constructor starts clock and timer together, and each tick is then measured from the one before.
 */
#include "StallLog.h"

#include "core/Limits.h"

#include <QByteArray>

namespace platform {

StallLog* StallLog::FromEnvironment(QObject* parent) {
    const QByteArray path = qgetenv("ORNEX_STALL_LOG");
    if (path.isEmpty())
        return nullptr;
    std::FILE* file = std::fopen(path.constData(), "a");
    return file ? new StallLog(file, parent) : nullptr;
}

// file must be open; the log takes it over and closes it in the destructor.
StallLog::StallLog(std::FILE* file, QObject* parent) : QObject(parent), m_file(file) {
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(ornex::limits::kStallProbeInterval);
    connect(&m_timer, &QTimer::timeout, this, &StallLog::OnTick);
    m_clock.start();
    m_lastTickNs = m_clock.nsecsElapsed();
    m_timer.start();
}

StallLog::~StallLog() {
    std::fclose(m_file);
}

void StallLog::OnTick() {
    const qint64 now = m_clock.nsecsElapsed();
    const qint64 intervalNs = std::chrono::nanoseconds(ornex::limits::kStallProbeInterval).count();
    // With a 20 ms interval, ticks at 100 and 135.5 ms give 15.5; an early tick gives a negative
    // value and is not logged.
    const double lateMs = static_cast<double>(now - m_lastTickNs - intervalNs) / 1e6;
    m_lastTickNs = now;
    if (lateMs >= 1.0) {
        // Flushed at once: the reader takes the file while the program runs.
        std::fprintf(m_file, "late %.1f\n", lateMs);
        std::fflush(m_file);
    }
}

} // namespace platform
