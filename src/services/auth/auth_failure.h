#pragma once

#include "core/domain/failures.h"

// A failure of the hosted authentication client. The service's refusals carry its HTTP status as
// text and its error code; a failure without any answer, with an answer the client cannot read, or
// refused by the client itself (no session, a bad callback link) has its own kind.
class AuthFailure : public Failure {
public:
    enum class Kind {
        Refused,     // the service answered with an error status
        Unreachable, // no answer: connection failure or the exchange's deadline passed
        Malformed,   // an answer that is not what the protocol promises
        Local,       // refused before or without asking the service
    };

    AuthFailure(Kind kind, QString message, QString statusCode = {}, QString errorCode = {})
        : Failure(std::move(message)), m_kind(kind), m_statusCode(std::move(statusCode)),
          m_errorCode(std::move(errorCode)) {}

    Kind kind() const noexcept { return m_kind; }
    // The HTTP status as text for a refusal; a link's error code for a bad link; else empty.
    const QString& statusCode() const noexcept { return m_statusCode; }
    // The service's stable error identifier ("invalid_credentials"), when it gave one.
    const QString& errorCode() const noexcept { return m_errorCode; }
    int httpStatus() const { return m_kind == Kind::Refused ? m_statusCode.toInt() : 0; }

    // Another attempt may succeed: nothing came back, the answer was unreadable, or the service
    // refused for load or its own trouble rather than because the credentials are bad.
    bool isRetryable() const {
        if (m_kind == Kind::Unreachable || m_kind == Kind::Malformed) {
            return true;
        }
        const int status = httpStatus();
        return m_kind == Kind::Refused &&
               (status == 408 || status == 409 || status == 429 || status >= 500);
    }

private:
    Kind m_kind;
    QString m_statusCode;
    QString m_errorCode;
};

// The service answered, but not as its protocol promises.
inline AuthFailure malformedAuthAnswer() {
    return AuthFailure(AuthFailure::Kind::Malformed,
                       QStringLiteral("Resposta inválida do serviço de autenticação."));
}
