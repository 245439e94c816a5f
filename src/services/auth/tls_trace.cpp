/*
 * Collects the distinct certificate error texts that a reply's sslErrors signal reports into a
 * list shared with the connection. After the reply finishes, report logs a single warning with the
 * host, the port and the reasons. It logs nothing when the handshake did not fail and no
 * certificate error arrived. The object must be built before the reply finishes, or the errors are
 * missed.
 */
#include "services/auth/tls_trace.h"

#include <QNetworkReply>
#include <QSslError>
#include <QUrl>

TlsTrace::TlsTrace(QNetworkReply* reply) : m_reply(reply) {
    QObject::connect(reply, &QNetworkReply::sslErrors, reply,
                     [errors = m_errors](const QList<QSslError>& sslErrors) {
                         for (const QSslError& error : sslErrors) {
                             if (!errors->contains(error.errorString())) {
                                 errors->append(error.errorString());
                             }
                         }
                     });
}

void TlsTrace::report(const QLoggingCategory& category) const {
    if (m_reply->error() != QNetworkReply::SslHandshakeFailedError && m_errors->isEmpty()) {
        return;
    }
    const QUrl url = m_reply->url();
    // Without certificate errors the socket's own text says what failed (protocol, cipher).
    const QString reasons =
        m_errors->isEmpty() ? m_reply->errorString() : m_errors->join(QStringLiteral("; "));
    // A URL without an explicit port is reported as port 443.
    qCWarning(category).noquote() << QStringLiteral("TLS handshake with %1:%2 failed: %3")
                                         .arg(url.host())
                                         .arg(url.port(443))
                                         .arg(reasons);
}
