/*
 * Keeps the remembered networks in QSettings as an array, with a nested array of channels in each
 * entry. No list is held between calls: it is read anew each time, and entries that fail the
 * checks are left out. Changes go through Update, which hands the list to a lambda and rewrites
 * all of it when the lambda returns true. Remember puts the network just welcomed first, so the
 * size limit drops those welcomed longest ago. In memory a channel is one string, "#chan" or
 * "#chan key", while the settings hold name and key apart.
 */
#include "NetworkStore.h"

#include "ChannelName.h"
#include "IrcDialogSettings.h"
#include "core/Limits.h"

#include <QRegularExpression>
#include <QSettings>

#include <algorithm>

namespace {

// These names are the stored format: once one is changed, values saved under the old name are no
// longer found.
constexpr char kGroup[] = "networks";
constexpr char kServer[] = "server";
constexpr char kPort[] = "port";
constexpr char kTls[] = "tls";
constexpr char kNick[] = "nick";
constexpr char kAlternateNicks[] = "alternateNicks";
constexpr char kFullName[] = "fullName";
constexpr char kEmail[] = "email";
constexpr char kEncoding[] = "encoding";
constexpr char kAccount[] = "account";
constexpr char kBot[] = "answerQuestions";
constexpr char kChannels[] = "channels";
constexpr char kChannelName[] = "name";
constexpr char kChannelKey[] = "key";
constexpr char kGbk[] = "GBK";
constexpr char kUtf8[] = "UTF-8";

QString Key(const char* name) {
    return QString::fromLatin1(name);
}

// A text without what would break the line it is sent in.
bool IsPlainWord(const QString& text) {
    // A space would also split a "#chan key" entry in the wrong place, and a comma separates
    // channels and keys in a JOIN line.
    static const QRegularExpression kBreaks(QStringLiteral("[\\s,\\x00-\\x1f]"));
    return !text.isEmpty() && !text.contains(kBreaks);
}

// A value that is missing, empty or not convertible to text gives the fallback.
QString TextValue(const QSettings& settings, const char* name, const char* fallback) {
    const QVariant value = settings.value(Key(name));
    const QString text = value.canConvert<QString>() ? value.toString() : QString();
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Text other than these four words, a missing value included, gives the fallback, so each caller
// chooses what an unreadable setting means.
bool BoolValue(const QSettings& settings, const char* name, bool fallback) {
    const QString text = settings.value(Key(name)).toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

int PortValue(const QSettings& settings) {
    bool ok = false;
    const int port = settings.value(Key(kPort)).toString().trimmed().toInt(&ok);
    // "70000" parses but is out of range, and "abc" does not parse; both give the default port.
    return ok && port >= 1 && port <= 65535 ? port : irc::kDefaultPort;
}

// Host names ignore case while the port must be equal, so one server on two ports counts as two
// networks.
bool SameNetwork(const IrcConnectionSettings& a, const QString& server, int port) {
    return a.port == port && a.server.compare(server, Qt::CaseInsensitive) == 0;
}

// The name of a "#chan key" entry.
QString ChannelOf(const QString& entry) {
    return entry.section(u' ', 0, 0);
}

// Needs the settings to stand at a network's array index, since the channel array is nested in
// that entry.
QStringList ReadChannels(QSettings& settings) {
    QStringList channels;
    const int size = settings.beginReadArray(Key(kChannels));
    // The stored size may be negative or huge, so it is clamped before the loop. The limit counts
    // slots read, and a slot that is skipped uses one up.
    const int count = std::min<int>(std::max(size, 0), ornex::limits::kRememberedChannels);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(Key(kChannelName)).toString();
        const QString key = settings.value(Key(kChannelKey)).toString();
        if (!IsPlainWord(name) || !irc::IsChannelName(name.toStdString()))
            continue;
        const bool known = std::any_of(channels.begin(), channels.end(), [&](const QString& c) {
            return ChannelOf(c).compare(name, Qt::CaseInsensitive) == 0;
        });
        // The first of two spellings of a channel wins. A key that is no plain word is dropped and
        // the channel is kept without it.
        if (!known)
            channels << (IsPlainWord(key) ? name + u' ' + key : name);
    }
    settings.endArray();
    return channels;
}

std::vector<IrcConnectionSettings> ReadNetworks(QSettings& settings) {
    std::vector<IrcConnectionSettings> networks;
    const int size = settings.beginReadArray(Key(kGroup));
    const int count = std::min<int>(std::max(size, 0), ornex::limits::kRememberedNetworks);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        IrcConnectionSettings network;
        network.server = settings.value(Key(kServer)).toString().trimmed();
        network.port = PortValue(settings);
        // Server and port are read first because both identify the network. Of two entries for the
        // same network the first one stays, which is the one welcomed last.
        if (!IsPlainWord(network.server) ||
            std::any_of(networks.begin(), networks.end(), [&](const IrcConnectionSettings& n) {
                return SameNetwork(n, network.server, network.port);
            }))
            continue;
        network.useSsl = BoolValue(settings, kTls, false);
        network.nick = TextValue(settings, kNick, irc::kDefaultNick);
        // Spaces and commas both separate nicks here, in any number: "a, b  c" gives three.
        // WriteNetworks joins them with single spaces.
        network.alternateNicks =
            settings.value(Key(kAlternateNicks))
                .toString()
                .split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
        network.fullName = TextValue(settings, kFullName, irc::kDefaultFullName);
        network.email = TextValue(settings, kEmail, irc::kDefaultEmail);
        // Only the exact text "UTF-8" selects UTF-8; a missing or different value means GBK.
        network.encoding = settings.value(Key(kEncoding)).toString() == QLatin1String(kUtf8)
                               ? irc::TextEncoding::Utf8
                               : irc::TextEncoding::Gbk;
        network.account = settings.value(Key(kAccount)).toString().trimmed();
        network.answerQuestions = BoolValue(settings, kBot, true);
        // Opens and closes its own array inside this entry, after which the settings are back at
        // the network's index.
        network.channels = ReadChannels(settings);
        networks.push_back(std::move(network));
    }
    settings.endArray();
    return networks;
}

void WriteNetworks(QSettings& settings, const std::vector<IrcConnectionSettings>& networks) {
    // Entries past the new size would stay in the file otherwise.
    settings.remove(Key(kGroup));
    // No size is given, so endArray records it from the highest index set.
    settings.beginWriteArray(Key(kGroup));
    // Networks beyond the limit are cut from the end of the list.
    const std::size_t count = std::min(networks.size(), ornex::limits::kRememberedNetworks);
    for (std::size_t i = 0; i < count; ++i) {
        const IrcConnectionSettings& network = networks[i];
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(Key(kServer), network.server);
        settings.setValue(Key(kPort), network.port);
        settings.setValue(Key(kTls), network.useSsl);
        settings.setValue(Key(kNick), network.nick);
        settings.setValue(Key(kAlternateNicks), network.alternateNicks.join(u' '));
        settings.setValue(Key(kFullName), network.fullName);
        settings.setValue(Key(kEmail), network.email);
        settings.setValue(
            Key(kEncoding),
            QString::fromLatin1(network.encoding == irc::TextEncoding::Utf8 ? kUtf8 : kGbk));
        settings.setValue(Key(kAccount), network.account);
        settings.setValue(Key(kBot), network.answerQuestions);
        settings.beginWriteArray(Key(kChannels));
        const qsizetype channels =
            std::min<qsizetype>(network.channels.size(), ornex::limits::kRememberedChannels);
        for (qsizetype c = 0; c < channels; ++c) {
            settings.setArrayIndex(static_cast<int>(c));
            const QString& entry = network.channels[c];
            settings.setValue(Key(kChannelName), ChannelOf(entry));
            // Empty for an entry without a key. No key is written then, and since the whole group
            // was removed above, no old key can remain under this index.
            const QString key = entry.section(u' ', 1, 1);
            if (!key.isEmpty())
                settings.setValue(Key(kChannelKey), key);
        }
        settings.endArray();
    }
    settings.endArray();
    // Writes the change out now instead of leaving it to a later moment.
    settings.sync();
}

// Reads the list, lets change() edit it and writes it back when change() says so.
template <typename Change> void Update(Change change) {
    QSettings settings;
    std::vector<IrcConnectionSettings> networks = ReadNetworks(settings);
    // A change that returns false leaves the stored settings as they are, including entries that
    // reading skipped.
    if (change(networks))
        WriteNetworks(settings, networks);
}

} // namespace

std::vector<IrcConnectionSettings> NetworkStore::Networks() {
    QSettings settings;
    return ReadNetworks(settings);
}

// A network that is not remembered gives an empty list, the same as one without channels.
QStringList NetworkStore::Channels(const QString& server, int port) {
    for (const IrcConnectionSettings& network : Networks()) {
        if (SameNetwork(network, server, port))
            return network.channels;
    }
    return {};
}

void NetworkStore::Remember(const IrcConnectionSettings& welcomed) {
    const QString server = welcomed.server.trimmed();
    // A port out of range would be read back as the default port, and so as another network.
    if (!IsPlainWord(server) || welcomed.port < 1 || welcomed.port > 65535)
        return;
    Update([&](std::vector<IrcConnectionSettings>& networks) {
        IrcConnectionSettings network = welcomed;
        network.server = server;
        // Never written, even by mistake.
        network.serverPassword.clear();
        network.accountPassword.clear();
        // The channels come from the stored entry below, not from the caller's settings, so a
        // welcome neither adds nor loses any.
        network.channels.clear();
        const auto known =
            std::find_if(networks.begin(), networks.end(), [&](const IrcConnectionSettings& n) {
                return SameNetwork(n, server, welcomed.port);
            });
        if (known != networks.end()) {
            // Copied before the erase, which makes known invalid.
            network.channels = known->channels;
            networks.erase(known);
        }
        // With A, B, C stored, a welcome from B gives B, A, C.
        networks.insert(networks.begin(), std::move(network));
        return true;
    });
}

void NetworkStore::AddChannel(const QString& server, int port, const QString& channel,
                              const QString& key) {
    // The same test as in ReadChannels, so a name accepted here is not skipped at the next read.
    if (!IsPlainWord(channel) || !irc::IsChannelName(channel.toStdString()))
        return;
    Update([&](std::vector<IrcConnectionSettings>& networks) {
        const auto network =
            std::find_if(networks.begin(), networks.end(), [&](const IrcConnectionSettings& n) {
                return SameNetwork(n, server, port);
            });
        // Only Remember creates entries; a channel of an unknown network is not stored.
        if (network == networks.end())
            return false;
        const QString entry = IsPlainWord(key) ? channel + u' ' + key : channel;
        QStringList& channels = network->channels;
        for (QString& known : channels) {
            if (ChannelOf(known).compare(channel, Qt::CaseInsensitive) != 0)
                continue;
            // A join without a key must not wipe the stored one, and an unchanged entry needs no
            // write.
            if (key.isEmpty() || known == entry)
                return false; // known already, its key kept
            // Replaces key and spelling in place: "#Chan old" joined as "#chan" with key "new"
            // becomes "#chan new".
            known = entry;
            return true;
        }
        // Checked after the loop, so a full list still takes a new key for a channel it holds,
        // while a further channel is turned away.
        if (static_cast<std::size_t>(channels.size()) >= ornex::limits::kRememberedChannels)
            return false;
        channels << entry;
        return true;
    });
}

void NetworkStore::ForgetChannel(const QString& server, int port, const QString& channel) {
    Update([&](std::vector<IrcConnectionSettings>& networks) {
        const auto network =
            std::find_if(networks.begin(), networks.end(), [&](const IrcConnectionSettings& n) {
                return SameNetwork(n, server, port);
            });
        if (network == networks.end())
            return false;
        // The key goes with its channel, as both are in one entry. The count of removed entries
        // decides the write: forgetting an unknown channel writes nothing.
        return network->channels.removeIf([&](const QString& known) {
            return ChannelOf(known).compare(channel, Qt::CaseInsensitive) == 0;
        }) > 0;
    });
}
