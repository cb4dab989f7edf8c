// Process settings that must be in place before the application object exists; shared by
// the program and the widget tests.
#pragma once

#include <QCoreApplication>
#include <unistd.h>

inline void PrepareQtProcess() {
    // Qt WebEngine's sandbox cannot run as root; only then is it switched off, and only for
    // this process.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}
