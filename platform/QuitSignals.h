// SIGTERM, SIGINT (Ctrl-C in the terminal) and SIGHUP end the program as its menu's exit
// does, so that it still says QUIT to its servers, stops its answer service and removes its
// own folder. The signal handler only writes a byte to a socket; the quit happens on the UI
// thread when the socket is read.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Takes the signals from now until this object goes. One at a time.
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;

signals:
    // On the UI thread, once per signal received.
    void quitAsked();

private:
    QSocketNotifier* m_notifier; // child of this object
};

} // namespace platform
