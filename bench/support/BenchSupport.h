// What the benchmarks share: the process set-up of the program under measurement, the
// command-line numbers, and percentiles.
#pragma once

#include "Startup.h"

#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

// The value after `name` on the command line, or fallback; never below 1.
inline int IntArg(int argc, char** argv, const char* name, int fallback) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return std::max(1, std::atoi(argv[i + 1]));
    }
    return fallback;
}

inline bool HasArg(int argc, char** argv, const char* name) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0)
            return true;
    }
    return false;
}

// No window on the screen unless asked for, no GPU (the tests' setting), and the source
// tree's data/ folder as the program's data folder. Each run starts as a new user would: its
// settings (remembered networks) and chat logs go to a folder of its own, removed at the end,
// so no run fills the dialog from an earlier one.
inline void PrepareBenchProcess() {
    static const QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    QDir::setCurrent(QStringLiteral(ORNEX_SOURCE_DIR));
    if (qEnvironmentVariableIsEmpty("ORNEX_DATA_DIR"))
        qputenv("ORNEX_DATA_DIR", ORNEX_SOURCE_DIR "/data");
    PrepareQtProcess();
}

// Nearest-rank percentile of sorted values (p in 0..1).
inline double Percentile(const std::vector<double>& sorted, double p) {
    if (sorted.empty())
        return 0.0;
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(sorted.size())));
    return sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1];
}

} // namespace bench
