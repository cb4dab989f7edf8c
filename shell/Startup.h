// Process settings that must be in place before the application object exists; shared by
// the program and the widget tests.
#pragma once

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQuickWindow>
#include <QString>
#include <unistd.h>

namespace startup_detail {

inline QtMessageHandler g_previousHandler = nullptr;

// What Qt and its web engine say at every start on a machine without a GPU, or for root under
// a bare X server: descriptions of the set-up chosen below, not faults, and nothing the user
// can act on.
inline constexpr const char* kSetupNotices[] = {
    "QStandardPaths: XDG_RUNTIME_DIR not set",
    "QXcbIntegration: Cannot create platform OpenGL context",
    "Sandboxing disabled by user.",
    "No suitable graphics backend found",
};

inline void QuietSetupNotices(QtMsgType type, const QMessageLogContext& context,
                              const QString& message) {
    if (type == QtWarningMsg || type == QtInfoMsg) {
        for (const char* notice : kSetupNotices) {
            if (message.startsWith(QLatin1String(notice)))
                return;
        }
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace startup_detail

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
    // On Linux Qt's web engine leaves web pages out of the accessibility tree unless this is
    // set: a screen reader would read the windows but not a word of an answer page. With it,
    // the engine describes a page only while an assistive technology is listening (Qt's
    // accessibility bridge is active), so without one nothing changes.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    // The web engine describes its set-up at every start, and Qt warns of the set-up chosen
    // above: no news for the user's console. (When the user sets QT_LOGGING_RULES, every
    // message shows as the rules say.)
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES") && !startup_detail::g_previousHandler)
        startup_detail::g_previousHandler =
            qInstallMessageHandler(startup_detail::QuietSetupNotices);
}
