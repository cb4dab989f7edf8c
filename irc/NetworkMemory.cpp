/*
 * Turns the signals of one connection into changes of NetworkStore and PasswordStore. The welcome
 * has to come before the joins, since NetworkStore::AddChannel changes nothing for a network it
 * does not hold. A typed key waits in m_keys from TypedJoin until OnJoined takes it for its
 * channel.
 */
#include "NetworkMemory.h"

#include "IrcConnection.h"
#include "IrcMessage.h"
#include "NetworkStore.h"
#include "PasswordStore.h"

NetworkMemory::NetworkMemory(IrcConnection* connection)
    : QObject(connection), m_connection(connection) {
    setObjectName(QStringLiteral("networkMemory"));
    connect(connection, &IrcConnection::Welcomed, this, &NetworkMemory::OnWelcomed);
    connect(connection, &IrcConnection::ChannelJoined, this, &NetworkMemory::OnJoined);
    connect(connection, &IrcConnection::ChannelParted, this, &NetworkMemory::Forget);
}

NetworkMemory* NetworkMemory::Of(const IrcConnection* connection) {
    // Matches by type among the direct children, whatever their name; the constructor makes this
    // object such a child.
    return connection ? connection->findChild<NetworkMemory*>(QString(), Qt::FindDirectChildrenOnly)
                      : nullptr;
}

void NetworkMemory::OnWelcomed() {
    const IrcConnectionSettings& settings = m_connection->Settings();
    // Runs before the password check below, so a reconnect still moves the network to the front of
    // the list.
    NetworkStore::Remember(settings);
    // Server and port are part of the text, so the same passwords on another server are written
    // too.
    const QString saved =
        QStringLiteral("%1:%2\n%3\n%4\n%5")
            .arg(settings.server)
            .arg(settings.port)
            .arg(settings.serverPassword, settings.account, settings.accountPassword);
    if (saved == m_savedFor)
        return;
    m_savedFor = saved;
    // Only a password typed is kept: an empty field may be one the store had not filled yet
    // when the user connected, and must not remove what it holds.
    if (!settings.serverPassword.isEmpty())
        PasswordStore::Write(settings.server, settings.port, PasswordStore::Kind::Server,
                             settings.serverPassword);
    if (!settings.account.isEmpty() && !settings.accountPassword.isEmpty())
        PasswordStore::Write(settings.server, settings.port, PasswordStore::Kind::Account,
                             settings.accountPassword);
}

void NetworkMemory::TypedJoin(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        const irc::IrcMessage message = irc::SplitIrcMessage(line);
        if (message.command != "JOIN" || message.params.size() < 2)
            continue;
        const QStringList channels =
            m_connection->Name(message.params[0]).split(u',', Qt::SkipEmptyParts);
        // Empty keys stay in the list to hold their place: for "JOIN #a,#b ,k2" the keys are ""
        // and "k2", so #b gets k2 and #a none.
        const QStringList keys = m_connection->Name(message.params[1]).split(u',');
        for (qsizetype i = 0; i < channels.size() && i < keys.size(); ++i) {
            if (!keys[i].isEmpty())
                m_keys[channels[i].toLower()] = keys[i];
        }
    }
}

void NetworkMemory::OnJoined(const QString& channel) {
    const IrcConnectionSettings& settings = m_connection->Settings();
    const auto key = m_keys.find(channel.toLower());
    // An empty key leaves a key remembered earlier in place.
    NetworkStore::AddChannel(settings.server, settings.port, channel,
                             key == m_keys.end() ? QString() : key->second);
    // A typed key serves one join; the store holds it from here on.
    if (key != m_keys.end())
        m_keys.erase(key);
}

void NetworkMemory::Forget(const QString& channel) {
    const IrcConnectionSettings& settings = m_connection->Settings();
    NetworkStore::ForgetChannel(settings.server, settings.port, channel);
}
