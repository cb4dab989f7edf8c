// ngircd's TLS port with the certificates made at test time: a client that trusts the test CA
// registers over TLS with the trusted certificate, and is refused, with the reason, by one
// from an untrusted CA or for another host name.
#include "NgircdServer.h"
#include "TestCertificates.h"
#include "TestSupport.h"

#include <QSslSocket>
#include <QTest>

#include <map>
#include <memory>

using testsupport::NgircdServer;
using testsupport::TestCertificates;
using testsupport::waitUntil;

// Qt's meta-type system has to know the enum before addColumn and QFETCH can carry it as the
// "error" column of handshake.
Q_DECLARE_METATYPE(QSslError::SslError)

class TlsServerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY2(QSslSocket::supportsSsl(), "no TLS backend in Qt");
        QVERIFY2(m_certificates.create(), qPrintable(m_certificates.error()));
        // Needed before handshake runs: that test sets no CA on its socket, yet its accepted rows
        // demand an empty error list.
        QVERIFY(m_certificates.trustInThisProcess());
        // The keys are the values of the "server" column in handshake_data. A row naming a key
        // that is not here would make m_servers[server] insert a null pointer, which handshake
        // then dereferences.
        const std::map<QString, TestCertificates::Pair> pairs{
            {QStringLiteral("trusted"), m_certificates.trusted()},
            {QStringLiteral("untrusted"), m_certificates.untrusted()},
            {QStringLiteral("other"), m_certificates.otherHost()}};
        for (const auto& [name, pair] : pairs) {
            NgircdServer::Options options;
            options.sslCertFile = pair.certFile;
            options.sslKeyFile = pair.keyFile;
            auto server = std::make_unique<NgircdServer>(options);
            QVERIFY2(server->start(), qPrintable(server->log()));
            // The two ports must differ because handshake dials the TLS one and
            // plainPortStaysPlain the other, on the same server.
            QVERIFY(server->sslPort() != 0 && server->sslPort() != server->port());
            m_servers[name] = std::move(server);
        }
    }

    // The "error" column counts only for refused rows; accepted rows carry NoError as a filler,
    // since handshake checks there that no error came at all.
    void handshake_data() {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QSslError::SslError>("error");
        QTest::newRow("trusted, by address") << "trusted"
                                             << "127.0.0.1" << true << QSslError::NoError;
        QTest::newRow("trusted, by name") << "trusted"
                                          << "localhost" << true << QSslError::NoError;
        QTest::newRow("untrusted CA")
            << "untrusted"
            << "127.0.0.1" << false << QSslError::UnableToGetLocalIssuerCertificate;
        QTest::newRow("another host's certificate")
            << "other"
            << "127.0.0.1" << false << QSslError::HostNameMismatch;
    }

    void handshake() {
        QFETCH(QString, server);
        QFETCH(QString, host);
        QFETCH(bool, accepted);
        QFETCH(QSslError::SslError, error);

        QSslSocket socket;
        QList<QSslError> errors;
        // The slot only records. Nothing calls ignoreSslErrors, so Qt ends the connection after a
        // failed verification instead of finishing the handshake.
        connect(&socket, &QSslSocket::sslErrors, this,
                [&](const QList<QSslError>& list) { errors += list; });
        // The address is dialled; the name is what the certificate must be for.
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_servers[server]->sslPort(),
                                      host);
        // Waits for success, a certificate error or a closed socket; the last ends the wait early
        // when the connection fails without any sslErrors.
        QVERIFY(waitUntil([&] {
            return socket.isEncrypted() || !errors.isEmpty() ||
                   socket.state() == QAbstractSocket::UnconnectedState;
        }));
        if (!accepted) {
            QVERIFY(!socket.isEncrypted());
            bool found = false;
            for (const QSslError& e : errors) {
                found = found || e.error() == error;
            }
            QVERIFY2(found, qPrintable(errors.isEmpty() ? socket.errorString()
                                                        : errors.first().errorString()));
            return;
        }
        QVERIFY2(socket.isEncrypted(), qPrintable(socket.errorString()));
        QVERIFY(errors.isEmpty());
        // A real IRC session over it.
        socket.write("NICK tlsuser\r\nUSER tlsuser 0 * :tls test\r\n");
        // Gathers all reads, because the welcome line may arrive split over several of them.
        QByteArray received;
        QVERIFY(waitUntil([&] {
            received += socket.readAll();
            return received.contains(" 001 tlsuser ");
        }));
    }

    void plainPortStaysPlain() {
        // The same server still serves plain clients on its other port.
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"),
                             m_servers[QStringLiteral("trusted")]->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("NICK plainuser\r\nUSER plainuser 0 * :plain\r\n");
        QByteArray received;
        QVERIFY(waitUntil([&] {
            received += socket.readAll();
            return received.contains(" 001 plainuser ");
        }));
    }

    void cleanupTestCase() { m_servers.clear(); }

private:
    TestCertificates m_certificates;
    // Declared after m_certificates, so any servers still held are destroyed before the
    // certificates they were started with.
    std::map<QString, std::unique_ptr<NgircdServer>> m_servers;
};

QTEST_GUILESS_MAIN(TlsServerTest)
#include "tst_tls_server.moc"
