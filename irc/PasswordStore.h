// The passwords of remembered networks (server and account), in the desktop's secret store:
// the Secret Service over D-Bus (or KWallet), through qtkeychain. Never in the settings file,
// and never in the clear on disk: without a store (built without qtkeychain, or no service
// on the session bus) nothing is kept and the user types the password again.
//
// No call waits: the store answers from the event loop, later, or not at all.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class PasswordStore {
public:
    enum class Kind { Server, Account };

    // Keeps password for server and port, in place of what was kept.
    static void Write(const QString& server, int port, Kind kind, const QString& password);
    // Removes what is kept for server and port, if anything.
    static void Remove(const QString& server, int port, Kind kind);

    // Asks for the password kept for server and port; done gets it while receiver still exists,
    // only when one was found.
    static void Read(const QString& server, int port, Kind kind, QObject* receiver,
                     std::function<void(const QString&)> done);
};
