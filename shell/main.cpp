#include "CORNEXApp.h"
#include "CommandLine.h"
#include "QuitSignals.h"
#include "StallLog.h"
#include "Startup.h"
#include "core/Limits.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// A server window closed as the program quits has sent QUIT; its socket lives on as a child
// of the application until the server closes or kQuitWait has passed. The windows are gone
// by then: nobody waits on the screen.
void WaitForQuittingSockets(QCoreApplication& app) {
    const QList<QObject*> sockets = app.findChildren<QObject*>(
        QStringLiteral("ornexQuittingSocket"), Qt::FindDirectChildrenOnly);
    if (sockets.isEmpty())
        return;
    QEventLoop wait;
    int left = static_cast<int>(sockets.size());
    for (QObject* socket : sockets) {
        QObject::connect(socket, &QObject::destroyed, &wait, [&wait, &left] {
            if (--left == 0)
                wait.quit();
        });
    }
    QTimer::singleShot(ornex::limits::kQuitWait, &wait, &QEventLoop::quit);
    wait.exec();
}

} // namespace

int main(int argc, char** argv) {
    // Before anything that needs a display: --help and --version work in any terminal.
    if (const std::optional<int> status = HandleCommandLine(argc, argv))
        return *status;
    PrepareQtProcess();
    CORNEXApp app(argc, argv);
    // A signal to end (the session's, Ctrl-C in a terminal) ends it as the menu's exit does.
    auto* quitSignals = new platform::QuitSignals(&app);
    QObject::connect(quitSignals, &platform::QuitSignals::quitAsked, &app, [&app] {
        app.OnAppExit();
        QCoreApplication::quit(); // also when a dialog's own event loop runs
    });
    platform::StallLog::FromEnvironment(&app); // a diagnostic, only when asked for
    if (!app.InitInstance())
        return 0;
    app.StartLocalAnswerService();
    const int status = app.exec();
    WaitForQuittingSockets(app);
    return status;
}
