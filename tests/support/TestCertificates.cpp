/*
 * Drives the openssl command line to fill a temporary directory with two CAs and three server
 * certificates, using one config file written there first. create() has to succeed before the file
 * paths lead to anything, and trustInThisProcess() then reads the CA file it left. Its steps are
 * chained, so the first failure stops the rest and leaves its reason in m_error. The directory and
 * its keys go away with the object.
 */
#include "TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>

namespace testsupport {
namespace {

// Extensions of the certificates: CAs sign, servers authenticate for their names.
constexpr const char kConfig[] = R"([req]
distinguished_name = dn
[dn]
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
[other]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature, keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = DNS:other.ornex.test
)";

// Each use makes a new key. -nodes leaves it unencrypted, so openssl does not stop to ask for a
// passphrase.
const QStringList kEcKey{QStringLiteral("-newkey"), QStringLiteral("ec"),
                         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                         QStringLiteral("-nodes")};

} // namespace

TestCertificates::TestCertificates() = default;

QString TestCertificates::path(const char* name) const {
    return m_dir.filePath(QString::fromLatin1(name));
}

// Blocks until openssl ends. File names in the arguments are relative, so they depend on the
// working directory set here.
bool TestCertificates::run(const QStringList& arguments) {
    QProcess openssl;
    // openssl reports errors on stderr; merging the channels brings them into the readAll() below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.setWorkingDirectory(m_dir.path());
    openssl.start(QString::fromLatin1(kProgram), arguments);
    // A program that cannot start also fails here, and then errorString() holds the reason, as
    // there is no output.
    if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit ||
        openssl.exitCode() != 0) {
        m_error = QStringLiteral("openssl %1: %2 %3")
                      .arg(arguments.join(QLatin1Char(' ')), openssl.errorString(),
                           QString::fromUtf8(openssl.readAll()));
        return false;
    }
    return true;
}

// With -x509, req writes a self-signed certificate instead of a request, so one command is enough.
// The name "ca" gives ca.key and ca.pem, the files makeServer() signs with.
bool TestCertificates::makeCa(const QString& name, const QString& commonName) {
    return run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + kEcKey +
               QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                           QStringLiteral("-out"), name + QStringLiteral(".pem"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                           QStringLiteral("/CN=") + commonName, QStringLiteral("-config"),
                           QStringLiteral("openssl.cnf"), QStringLiteral("-extensions"),
                           QStringLiteral("ca")});
}

// Makes a key and a request, then has the CA sign it, so makeCa() must have run for that CA. The
// extensions come from the kConfig section named by the argument, at signing. Serials must differ
// within one CA.
bool TestCertificates::makeServer(const QString& name, const QString& ca, const QString& extensions,
                                  int serial) {
    return run(QStringList{QStringLiteral("req"), QStringLiteral("-new")} + kEcKey +
               QStringList{QStringLiteral("-keyout"), name + QStringLiteral(".key"),
                           QStringLiteral("-out"), name + QStringLiteral(".csr"),
                           QStringLiteral("-subj"), QStringLiteral("/CN=") + name,
                           QStringLiteral("-config"), QStringLiteral("openssl.cnf")}) &&
           run({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                name + QStringLiteral(".csr"), QStringLiteral("-CA"), ca + QStringLiteral(".pem"),
                QStringLiteral("-CAkey"), ca + QStringLiteral(".key"),
                QStringLiteral("-set_serial"), QString::number(serial), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-out"), name + QStringLiteral(".pem"),
                QStringLiteral("-extfile"), QStringLiteral("openssl.cnf"),
                QStringLiteral("-extensions"), extensions});
}

bool TestCertificates::create() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return false;
    }
    QFile config(path("openssl.cnf"));
    // sizeof counts the literal's closing null, which must not reach the file.
    if (!config.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        config.write(kConfig) != static_cast<qint64>(sizeof(kConfig) - 1)) {
        m_error = QStringLiteral("cannot write openssl.cnf");
        return false;
    }
    // Closing flushes the buffered text; openssl is another process and would otherwise find an
    // incomplete file.
    config.close();
    return makeCa(QStringLiteral("ca"), QStringLiteral("ORNEX test CA")) &&
           makeCa(QStringLiteral("untrusted-ca"), QStringLiteral("Untrusted test CA")) &&
           makeServer(QStringLiteral("server"), QStringLiteral("ca"), QStringLiteral("server"),
                      2) &&
           makeServer(QStringLiteral("other"), QStringLiteral("ca"), QStringLiteral("other"), 3) &&
           makeServer(QStringLiteral("untrusted"), QStringLiteral("untrusted-ca"),
                      QStringLiteral("server"), 4);
}

bool TestCertificates::trustInThisProcess() const {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caFile());
    if (ca.isEmpty()) {
        return false;
    }
    // This is a copy, so the added CA takes effect only once it is set as the default again. The
    // CAs already there are kept.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

} // namespace testsupport
