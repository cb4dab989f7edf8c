// The networks the user connected to, kept in the user's settings (the application's
// QSettings) under "networks/": what the connection dialog offers first and fills its fields
// from, and the channels joined again once the server has welcomed the connection. Every key
// of "networks/" is read and written here, nowhere else.
//
// A network is one server and port. It is remembered once it was welcomed, the most recent
// first; its channels as they are joined, and a channel is forgotten when the user leaves it.
// Passwords are never kept here: they go to the desktop's secret store (PasswordStore.h).
// What the file holds is read defensively: a missing or damaged value reads as the dialog's
// default, an entry without a server is skipped, and lists are read only as far as their
// bounds (core/Limits.h).
#pragma once

#include "IrcConnection.h"

#include <QString>

#include <vector>

class NetworkStore {
public:
    // The remembered networks, the most recently welcomed first; their passwords are empty.
    static std::vector<IrcConnectionSettings> Networks();
    // The remembered channels of server and port ("#chan" or "#chan key"); empty for a
    // network that is not remembered.
    static QStringList Channels(const QString& server, int port);

    // settings was welcomed: remembered (or updated) as the most recent network, its
    // channels kept. The oldest network goes past ornex::limits::kRememberedNetworks.
    static void Remember(const IrcConnectionSettings& settings);
    // channel of a remembered network was joined: added to its list, or its key updated
    // when one is given. Nothing for a network that is not remembered.
    static void AddChannel(const QString& server, int port, const QString& channel,
                           const QString& key = QString());
    // The user left channel: it is not joined again.
    static void ForgetChannel(const QString& server, int port, const QString& channel);
};
