// What one connection adds to the remembered networks: the network once the server has
// welcomed it (its passwords to the secret store), each channel as its own JOIN comes back,
// with the key the user typed for it, and a channel forgotten once the user has left it. A
// child of its connection.
#pragma once

#include <QObject>
#include <QString>

#include <map>
#include <string>
#include <vector>

class IrcConnection;

class NetworkMemory : public QObject {
    Q_OBJECT
public:
    explicit NetworkMemory(IrcConnection* connection);

    // The memory of connection, if it has one.
    static NetworkMemory* Of(const IrcConnection* connection);

    // The user typed JOIN lines (wire bytes): the keys they give are kept with their
    // channels once joined.
    void TypedJoin(const std::vector<std::string>& lines);
    // The user left channel (its PART came back, or its window closed while the connection
    // could not say PART): it is not joined again.
    void Forget(const QString& channel);

private:
    void OnWelcomed();
    void OnJoined(const QString& channel);

    IrcConnection* const m_connection;
    std::map<QString, QString> m_keys; // typed keys by channel, folded to lower case
    // The passwords last handed to the secret store, so that a reconnect does not write them
    // again.
    QString m_savedFor;
};
