/*
 * Fetches the download catalogue with its own QNetworkAccessManager and adapts it to the
 * UpdateCatalogue function the checker calls. The constructor fixes the address once. Each entries
 * call makes a fresh GET, bounds it with its own timer, and turns a timeout, an unreachable host,
 * a non-200 status or a body that is not a list into UpdateCatalogueFailure. catalogueReader
 * captures the shared catalogue so it lives as long as the reader, and appUpdateChecker builds the
 * one process-wide checker on its first call.
 */
#include "features/updates/application/update_check_catalogue.h"

#include "config/config.h"
#include "data/api/http_repository.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

// Frees the reply with deleteLater, from the event loop rather than inside the coroutine. This
// happens both on a normal return and when a failure is thrown.
struct DeleteLater {
    void operator()(QObject* object) const {
        if (object != nullptr) {
            object->deleteLater();
        }
    }
};

// The shared pointer is a coroutine parameter, so the frame holds its own reference. The catalogue
// therefore stays alive across the suspension.
QCoro::Task<QList<Json>> readEntries(std::shared_ptr<DownloadCatalogue> catalogue) {
    co_return co_await catalogue->entries();
}

} // namespace

DownloadCatalogue::DownloadCatalogue(QString serviceUrl, std::chrono::milliseconds timeout,
                                     QObject* parent)
    : QObject(parent), m_timeout(timeout) {
    QString base = serviceUrl.trimmed();
    // Trailing slashes are stripped, so a service URL with or without a final "/" gives the same
    // ".../api/v1/downloads" address.
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    m_address = QUrl(base + QStringLiteral("/api/v1/downloads"));
    m_network.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QCoro::Task<QList<Json>> DownloadCatalogue::entries() {
    QNetworkRequest request(m_address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(kMaxRedirects);
    request.setRawHeader("Accept", "application/json");
    if (m_ssl) {
        request.setSslConfiguration(*m_ssl);
    }
    std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.get(request));
    QNetworkReply* raw = reply.get();
    // The whole exchange, redirects included, within the limit; Qt's transfer timeout would
    // count idle time only.
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    // The lambda's context object is the reply, so the connection ends with the reply. Aborting
    // finishes the reply, which resumes the co_await below with timedOut set.
    QObject::connect(&deadline, &QTimer::timeout, raw, [&timedOut, raw] {
        timedOut = true;
        raw->abort();
    });
    deadline.start(m_timeout);
    co_await raw;
    // Stopped right after resumption, so a late tick cannot flag timedOut for an exchange that
    // already finished.
    deadline.stop();

    if (timedOut) {
        throw UpdateCatalogueFailure("the download catalogue did not answer in time");
    }
    const int status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The status attribute reads as 0 when no HTTP answer arrived at all, for example after a
    // connection or TLS failure.
    if (status == 0) {
        throw UpdateCatalogueFailure("the download catalogue could not be reached");
    }
    if (status != 200) {
        throw UpdateCatalogueFailure("the download catalogue answered status " +
                                     std::to_string(status));
    }
    const std::optional<Json> body = decodeBody(raw->readAll(), raw->rawHeader("Content-Type"));
    if (!body || !body->is_array()) {
        throw UpdateCatalogueFailure("the download catalogue did not answer a JSON list");
    }
    QList<Json> found;
    for (const Json& element : *body) {
        // Elements that are not objects are dropped silently. A list holding only numbers or
        // strings therefore yields an empty list rather than a failure.
        if (element.is_object()) {
            found.append(element);
        }
    }
    co_return found;
}

UpdateCatalogue catalogueReader(std::shared_ptr<DownloadCatalogue> catalogue) {
    return [catalogue]() { return readEntries(catalogue); };
}

UpdateCatalogue pemrixCatalogue() {
    // One network manager for the process. It is never destroyed: at exit it would outlive the
    // application object it belongs to.
    static const std::shared_ptr<DownloadCatalogue> catalogue(
        new DownloadCatalogue(AppConfig::downloadCatalogueUrl()), [](DownloadCatalogue*) {});
    return catalogueReader(catalogue);
}

std::shared_ptr<const UpdateChecker> appUpdateChecker() {
    // A function-local static: it is built once on the first call, its initialisation is
    // thread-safe under C++11, and every caller gets the same checker.
    static const std::shared_ptr<const UpdateChecker> checker =
        std::make_shared<const UpdateChecker>(pemrixCatalogue());
    return checker;
}
