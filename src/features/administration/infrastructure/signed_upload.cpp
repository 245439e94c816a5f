/*
 * Sends a file's bytes with one PUT to a storage address signed elsewhere, as a coroutine. The
 * address is checked for https and a host before any network object exists. The manager and its
 * reply are then owned by unique pointers whose deleter schedules deleteLater, so both are
 * released when the coroutine ends, whether it returns or throws. Once the reply finishes, the
 * HTTP status decides: no status means no answer, a status above 299 a refusal, and each case
 * throws ApiFailure with code 0.
 */
#include "features/administration/infrastructure/signed_upload.h"

#include "core/domain/failures.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <memory>

namespace {

// Deleter for unique_ptr that defers destruction to the event loop instead of deleting in place.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object != nullptr) {
            object->deleteLater();
        }
    }
};

// An invalid URL, any other scheme such as http, or an empty host all fail.
bool isSecureAddress(const QUrl& address) {
    return address.isValid() && address.scheme() == QLatin1String("https") &&
           !address.host().isEmpty();
}

} // namespace

QCoro::Task<> uploadToSignedUrl(QUrl address, QByteArray bytes, SignedUploadOptions options) {
    // The copy holds the institution's data: it goes over a verified connection or not at all.
    if (!isSecureAddress(address)) {
        throw ApiFailure(QStringLiteral("Não foi possível enviar o ficheiro: o endereço de envio "
                                        "recebido não é um endereço https válido."),
                         0);
    }
    // Deleted later: the reply finishes inside the manager's own signal handling.
    const std::unique_ptr<QNetworkAccessManager, DeleteLater> network(new QNetworkAccessManager);
    QNetworkRequest request(address);
    // With manual redirects a 3xx answer is not followed; it reaches the status check below and,
    // being above 299, fails.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/octet-stream"));
    // The idle limit in milliseconds, 300000 by default, narrowed to the int the request takes.
    request.setTransferTimeout(int(options.idleLimit.count()));
    if (options.ssl) {
        request.setSslConfiguration(*options.ssl);
    }
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(network->put(request, bytes));
    QNetworkReply* raw = reply.get();
    co_await raw;

    // A reply that got no HTTP answer carries no status attribute, so toInt gives 0.
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = raw->error();
    if (status <= 0) {
        // An exchange cut off for lack of progress reports one of these two errors; any other
        // failure without a status reads as an unreachable service.
        const bool stalled =
            error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError;
        throw ApiFailure(stalled ? QStringLiteral("Não foi possível enviar o ficheiro: o serviço "
                                                  "de armazenamento deixou de responder.")
                                 : QStringLiteral("Não foi possível enviar o ficheiro: o serviço "
                                                  "de armazenamento não está acessível."),
                         0);
    }
    if (status > 299) {
        throw ApiFailure(QStringLiteral("Não foi possível enviar o ficheiro (%1).").arg(status), 0);
    }
}
