#pragma once

#include <QLoggingCategory>
#include <QStringList>

#include <memory>

class QNetworkReply;

// Keeps the TLS errors of one exchange for the developer log. A refused certificate (untrusted,
// expired, for another host) reaches the user as the same connection failure as a server that is
// down; the warning lets support tell the two apart. It names the host and what was wrong with
// the certificate, never the path, the headers or any secret. Used by the authentication client
// and by the back end's transport.
class TlsTrace {
public:
    // Starts listening to the reply's TLS errors; the reply must not have finished yet.
    explicit TlsTrace(QNetworkReply* reply);

    // After the reply finished: one warning in `category` when its TLS handshake failed.
    void report(const QLoggingCategory& category) const;

private:
    QNetworkReply* m_reply;
    // Shared with the signal connection, which may outlive this object on the reply.
    std::shared_ptr<QStringList> m_errors = std::make_shared<QStringList>();
};
