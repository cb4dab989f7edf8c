#include "PasswordStore.h"

#include <QCoreApplication>

#ifdef ORNEX_HAVE_KEYCHAIN
#include <qt6keychain/keychain.h>
#endif

#ifdef ORNEX_HAVE_KEYCHAIN

namespace {

// The name the entries are filed under in the store, and each entry's key within it.
constexpr char kService[] = "ornex";

QString EntryKey(const QString& server, int port, PasswordStore::Kind kind) {
    return QStringLiteral("%1:%2/%3")
        .arg(server.trimmed().toLower())
        .arg(port)
        .arg(kind == PasswordStore::Kind::Server ? QStringLiteral("server")
                                                 : QStringLiteral("account"));
}

// Jobs belong to the application: none outlives it, and each deletes itself once done.
template <typename Job> Job* MakeJob(const QString& key) {
    auto* job = new Job(QString::fromLatin1(kService), QCoreApplication::instance());
    // Never a file of passwords in the clear when no store answers.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key);
    return job;
}

} // namespace

void PasswordStore::Write(const QString& server, int port, Kind kind, const QString& password) {
    auto* job = MakeJob<QKeychain::WritePasswordJob>(EntryKey(server, port, kind));
    job->setTextData(password);
    job->start();
}

void PasswordStore::Remove(const QString& server, int port, Kind kind) {
    MakeJob<QKeychain::DeletePasswordJob>(EntryKey(server, port, kind))->start();
}

void PasswordStore::Read(const QString& server, int port, Kind kind, QObject* receiver,
                         std::function<void(const QString&)> done) {
    auto* job = MakeJob<QKeychain::ReadPasswordJob>(EntryKey(server, port, kind));
    QObject::connect(job, &QKeychain::Job::finished, receiver,
                     [job, done = std::move(done)](QKeychain::Job*) {
                         if (job->error() == QKeychain::NoError && !job->textData().isEmpty())
                             done(job->textData());
                     });
    job->start();
}

#else

void PasswordStore::Write(const QString&, int, Kind, const QString&) {}

void PasswordStore::Remove(const QString&, int, Kind) {}

void PasswordStore::Read(const QString&, int, Kind, QObject*, std::function<void(const QString&)>) {
}

#endif
