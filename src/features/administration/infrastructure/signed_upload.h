#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QSslConfiguration>
#include <QUrl>

#include <chrono>
#include <optional>

struct SignedUploadOptions {
    // How long the exchange may stay without progress before it is given up. An idle limit
    // rather than a total one: a large copy over a slow line takes long but keeps moving.
    std::chrono::milliseconds idleLimit = std::chrono::minutes(5);
    // The certificates to trust instead of the system's (tests).
    std::optional<QSslConfiguration> ssl;
};

// Stores `bytes` at a storage address the back end signed: one PUT with the single header
// "Content-Type: application/octet-stream", over a network client of its own that carries none
// of the back end's headers and is closed at the end. Only an https address is used; anything
// else fails before sending. Redirects are not followed. Fails with ApiFailure (status 0):
// "Não foi possível enviar o ficheiro (<status>)." for a status above 299, and a text of the
// same start when there was no answer.
QCoro::Task<> uploadToSignedUrl(QUrl address, QByteArray bytes, SignedUploadOptions options = {});
