// Certificates for TLS tests, made at test time with openssl in a temporary directory:
// a test CA and, signed by it, a server certificate for 127.0.0.1 and localhost and one for
// another host name only; and a server certificate for 127.0.0.1 and localhost from a second
// CA that nothing trusts. Valid from now for two days; EC keys, so making them is quick.
#pragma once

#include <QString>
#include <QTemporaryDir>

namespace testsupport {

class TestCertificates {
public:
    static constexpr const char* kProgram = "/usr/bin/openssl";
    // The name the "other host" certificate is for.
    static constexpr const char* kOtherHostName = "other.ornex.test";

    struct Pair {
        QString certFile;
        QString keyFile;
    };

    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // Makes every file; false with the reason in error() when openssl failed.
    bool create();
    QString error() const { return m_error; }

    // The CA a client under test is told to trust (PEM).
    QString caFile() const { return path("ca.pem"); }
    // Signed by the trusted CA for IP 127.0.0.1 and DNS localhost.
    Pair trusted() const { return {path("server.pem"), path("server.key")}; }
    // Signed by the trusted CA for kOtherHostName only.
    Pair otherHost() const { return {path("other.pem"), path("other.key")}; }
    // Signed by an untrusted CA for 127.0.0.1 and localhost.
    Pair untrusted() const { return {path("untrusted.pem"), path("untrusted.key")}; }

    // Adds the test CA to this process's default TLS configuration, so sockets made after
    // the call (the program's too) trust the trusted() and otherHost() certificates.
    bool trustInThisProcess() const;

private:
    QString path(const char* name) const;
    bool run(const QStringList& arguments);
    bool makeCa(const QString& name, const QString& commonName);
    bool makeServer(const QString& name, const QString& ca, const QString& extensions, int serial);

    QTemporaryDir m_dir;
    QString m_error;
};

} // namespace testsupport
