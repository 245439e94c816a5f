#include "road_support.h"

#include "support/captured_log.h"
#include "support/loopback_tls_server.h"

using namespace std::chrono_literals;

namespace {

// An untrusted back-end certificate reads as a server that cannot be reached, as the user sees
// it; the developer log tells support that the certificate was refused, and nothing more.
TEST(TransportTls, AnUntrustedCertificateIsLoggedAndReadsAsUnavailable) {
    LoopbackTlsServer server;
    ASSERT_TRUE(server.start());
    TestSession session;
    auto transport = makeTransport(server.baseUrl(), &session, 20s, 5ms);

    CapturedLog log;
    const ApiFailure failure = apiFailureOf(
        transport->request(QStringLiteral("GET"), QStringLiteral("/clients?search=Maria")));
    EXPECT_EQ(failure.status(), 0);
    EXPECT_EQ(failure.message(),
              QStringLiteral("Servidor indisponível. A operação não foi alterada."));

    const QString host = QStringLiteral("127.0.0.1:%1").arg(server.serverPort());
    const QStringList warnings =
        log.warnings().filter(QStringLiteral("tolvenar.api: TLS handshake with ") + host);
    // A read is tried three times; each refused handshake leaves its line.
    EXPECT_EQ(warnings.size(), server.handshakesStarted()) << log.text().toStdString();
    ASSERT_FALSE(warnings.isEmpty());
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("self-signed"), Qt::CaseInsensitive))
        << warnings.first().toStdString();
    EXPECT_EQ(
        log.linesContaining({*session.token, QStringLiteral("Maria"), QStringLiteral("/clients")}),
        QStringList());
}

} // namespace
