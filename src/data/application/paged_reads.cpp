#include "data/application/paged_reads.h"

#include "core/domain/failures.h"

QCoro::Task<QList<Json>> readAllPages(Repository* repository, QString path,
                                      paged_reads::PageRecords records) {
    constexpr int kPageSize = paged_reads::kPageSize;
    QList<Json> all;
    Json previousFirst;
    for (qint64 offset = 0;; offset += kPageSize) {
        Json reply = co_await repository->get(
            path + QStringLiteral("?limit=%1&offset=%2").arg(kPageSize).arg(offset));
        // A page of the wrong shape fails the read (the records function throws): it never reads
        // as a short, empty page. The reply is handed over: its records move, never copied.
        QList<Json> page = records(std::move(reply));
        const bool full = page.size() >= kPageSize;
        // A back end that ignores the offset would send the same page for ever.
        if (offset > 0 && !page.isEmpty() && page.front() == previousFirst) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        if (full) {
            previousFirst = page.front();
        }
        all += std::move(page);
        if (!full) {
            break;
        }
    }
    co_return all;
}
