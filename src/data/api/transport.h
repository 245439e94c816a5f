#pragma once

#include "core/domain/json.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

// The only way to the own back end over HTTP. Every failure is an ApiFailure with the user's
// text, except a refused path (an ArgumentError, see `validateApiPath`).
class Transport {
public:
    virtual ~Transport() = default;

    // A JSON exchange with the signed-in user's token. Writes (any method but GET and HEAD) need
    // an idempotency key. `expectedUser` defaults to the current user; `refreshed` and
    // `transientAttempt` belong to the transport's own repeats.
    virtual QCoro::Task<Json> request(QString method, QString path, std::optional<Json> body = {},
                                      std::optional<QString> idempotencyKey = {},
                                      std::optional<QString> expectedUser = {},
                                      bool refreshed = false, int transientAttempt = 0) = 0;
    // The bytes of a document read with a GET.
    virtual QCoro::Task<QByteArray> requestBytes(QString path) = 0;
    // An unauthenticated POST (the method is not used) whose answer must be a JSON object.
    virtual QCoro::Task<Json> requestPublic(QString method, QString path, Json body) = 0;
    virtual void close() = 0;
};

// The failure text of a request whose connection failed without an answer: "Servidor
// indisponível. A operação não foi alterada."
QString connectionFailureMessage();

// Refuses, with ArgumentError "Caminho inválido.", a path that could leave the base URL: one
// not starting with "/", starting with "//", or containing "://" or ".." (in its path part also
// when percent-encoded). A path with a segment that is empty, "." or ".." once decoded would
// reach another endpoint than the one named: it is refused with `invalidIdentifierMessage()`.
void validateApiPath(const QString& path);

// `path` as the developer log may show it: without its query, which carries search texts such
// as client names.
QString pathForLog(const QString& path);

// The body as it may go to `path`: the invitation never carries the institution's display names.
Json sanitizeApiBody(const QString& path, const Json& body);
