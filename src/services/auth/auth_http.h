#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QPair>
#include <QString>

#include <chrono>
#include <optional>

// The authentication client's developer log.
Q_DECLARE_LOGGING_CATEGORY(tolvenarAuth)

// An answer's body as UTF-8, decoded by the charset its Content-Type names; nothing when it does
// not decode.
std::optional<QByteArray> utf8Body(const QByteArray& body, const QByteArray& contentType);

// One call of the service's REST interface.
struct AuthRequest {
    QByteArray method;
    QString path; // below "/auth/v1", e.g. "/token"
    QList<QPair<QString, QString>> query;
    std::optional<Json> body;
    // The user's access token for calls made on their behalf; the public key otherwise.
    QString bearer;
};

// The wire side of the authentication client: headers the service's gateway demands, a deadline
// for the whole exchange, no redirects, strict decoding. Answers are JSON values (an empty object
// for an empty answer); everything else is thrown as AuthFailure.
class AuthHttp {
public:
    AuthHttp(QString projectUrl, QString publicKey, std::chrono::milliseconds deadline);

    QCoro::Task<Json> send(AuthRequest request);

private:
    QString m_authBase;
    QString m_publicKey;
    std::chrono::milliseconds m_deadline;
    QNetworkAccessManager m_network;
};
