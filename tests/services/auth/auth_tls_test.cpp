/*
 * Checks that a password sign-in against a loopback TLS server whose certificate the client does
 * not trust fails as Unreachable, with the user-facing message. The captured log must then hold
 * exactly one warning that names the host and a self-signed certificate. No log line may contain
 * the email, the password, the public key, the token path or grant_type.
 */
#include "services/auth/auth_client.h"

#include "support/auth_fixture.h"
#include "support/captured_log.h"
#include "support/loopback_tls_server.h"

#include <gtest/gtest.h>

namespace {

// A certificate the client does not trust fails like a service that cannot be reached, as the
// user sees it; the developer log says that it was the certificate, and nothing secret.
TEST(AuthTls, AnUntrustedCertificateIsLoggedAsSuchAndReadsAsUnreachable) {
    LoopbackTlsServer server;
    ASSERT_TRUE(server.start());
    AuthClientOptions options;
    options.url = server.baseUrl();
    options.publicKey = QStringLiteral("sb_publishable_tlsTestKey000000000000000");
    options.deadline = std::chrono::seconds(20);
    AuthClient client(options, nullptr, nullptr);
    const QString email = QStringLiteral("ana@tolvenar.test");
    const QString password = QStringLiteral("Segredo TLS 1");

    CapturedLog log;
    try {
        runSync(client.signInWithPassword(email, password));
        FAIL() << "signed in over an untrusted certificate";
    } catch (const AuthFailure& failure) {
        EXPECT_EQ(failure.kind(), AuthFailure::Kind::Unreachable);
        EXPECT_EQ(failure.message(),
                  QStringLiteral("Não foi possível contactar o serviço de autenticação."));
    }
    // At least one handshake proves that the connection was made and then failed on the
    // certificate, not before it.
    EXPECT_GE(server.handshakesStarted(), 1);

    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    const QStringList warnings =
        log.warnings().filter(QStringLiteral("tolvenar.auth: TLS handshake with ") + host);
    // The filter keeps only this client's handshake warning for this port, and the full log is
    // printed if the count differs.
    ASSERT_EQ(warnings.size(), 1) << log.text().toStdString();
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("self-signed"), Qt::CaseInsensitive))
        << warnings.first().toStdString();
    // An empty list means that no captured line contains any of these texts.
    EXPECT_EQ(log.linesContaining({email, password, options.publicKey, QStringLiteral("/token"),
                                   QStringLiteral("grant_type")}),
              QStringList());
}

} // namespace
