/*
 * Reads a whole paged collection, asking for fixed-size pages at growing offsets until a page
 * comes back short, and collecting what `records` makes of each page.
 */
#include "core/application/paged_reads.h"

#include "core/domain/failures.h"

QCoro::Task<QList<Json>> readAllPages(Repository* repository, QString path,
                                      paged_reads::PageRecords records) {
    constexpr int kPageSize = paged_reads::kPageSize;
    QList<Json> all;
    Json previousFirst;
    for (qint64 offset = 0;; offset += kPageSize) {
        Json page = co_await repository->get(
            path + QStringLiteral("?limit=%1&offset=%2").arg(kPageSize).arg(offset));
        const bool list = page.is_array();
        // A page of at least kPageSize items counts as full and triggers another request; a
        // response that is not an array counts as short, so its records are added and the loop
        // ends.
        const bool full = list && page.size() >= std::size_t(kPageSize);
        // A back end that ignores the offset would send the same page for ever.
        if (list && offset > 0 && !page.empty() && page.front() == previousFirst) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        if (full) {
            previousFirst = page.front();
        }
        all += records(std::move(page));
        if (!full) {
            break;
        }
    }
    co_return all;
}
