// Process settings that must be in place before the application object exists; shared by
// the program and the widget tests.
#pragma once

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <unistd.h>

inline void PrepareQtProcess() {
    // Qt WebEngine's sandbox cannot run as root; only then is it switched off, and only for
    // this process.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The web view draws its pages through Qt Quick. With its default OpenGL backend the web
    // view makes its whole top-level window an OpenGL surface, so every repaint of the main
    // window (a chat pane taking a flood) is composed through OpenGL, in software where
    // there is no GPU: most of the program's CPU during a flood. The software backend keeps
    // the web view's cost inside the web view; the pages it shows are static, without script.
    // Chosen before the application object exists, so that the web engine does not make an
    // OpenGL context of its own at start either.
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        // Nothing else draws with OpenGL, so the X11 platform need not load the OpenGL
        // libraries at all: with them, starting takes about 80 ms longer.
        if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
            qputenv("QT_XCB_GL_INTEGRATION", "none");
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The web engine describes its set-up at every start: no news for the user's console.
    // (QT_LOGGING_RULES, when the user sets it, still decides.)
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}
