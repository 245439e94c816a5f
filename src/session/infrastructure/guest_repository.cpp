/*
 * Serves guest mode entirely in memory. Reads get a fixed answer chosen by path, while writes,
 * downloads, retries and cancellations throw a read-only ApiFailure with status 403 before doing
 * anything.
 */
#include "session/infrastructure/guest_repository.h"

#include "core/domain/failures.h"

namespace {
const QString kReadOnly =
    QStringLiteral("O modo visitante é somente leitura. Entre para realizar operações.");

[[noreturn]] void refuse() {
    throw ApiFailure(kReadOnly, 403);
}
} // namespace

Json guestProfile() {
    return Json{
        {"id", "guest"},      {"name", "Visitante"}, {"email", "visitante@tolvenar.invalid"},
        {"role", "operator"}, {"active", true},      {"guest", true}};
}

Json zeroDashboard() {
    return Json{{"clients", 0},
                {"pending_requests", 0},
                {"outstanding_cents", 0},
                {"overdue_cents", 0},
                {"disbursed_this_month_cents", 0},
                {"collected_this_month_cents", 0},
                {"currencies", Json::array()},
                {"demo", true}};
}

GuestRepository& guestRepository() {
    static GuestRepository repository;
    return repository;
}

Json GuestRepository::answer(const QString& path) {
    // Only the part before '?' is compared, so "/dashboard?month=3" still gets the zero dashboard.
    const QString bare = path.section(QLatin1Char('?'), 0, 0);
    if (bare == QLatin1String("/me")) {
        return guestProfile();
    }
    if (bare == QLatin1String("/dashboard")) {
        return zeroDashboard();
    }
    // Every other path answers an empty array, so list screens show nothing.
    return Json::array();
}

QCoro::Task<Json> GuestRepository::get(QString path) {
    co_return answer(path);
}

QCoro::Task<Json> GuestRepository::write(QString, QString, Json) {
    // refuse() never returns. The co_return only gives the coroutine its declared result, and the
    // failure surfaces when the task is awaited.
    refuse();
    co_return Json();
}

QCoro::Task<QByteArray> GuestRepository::bytes(QString) {
    refuse();
    co_return QByteArray();
}

QCoro::Task<QList<PendingWrite>> GuestRepository::pending() {
    co_return QList<PendingWrite>{};
}

QCoro::Task<Json> GuestRepository::retry(PendingWrite) {
    refuse();
    co_return Json();
}

QCoro::Task<QString> GuestRepository::cancel(PendingWrite) {
    refuse();
    co_return QString();
}
