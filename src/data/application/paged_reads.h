#pragma once

#include "data/api/repository.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <functional>

// Lists read whole, page after page, for screens that count or total every record.
namespace paged_reads {

inline constexpr int kPageSize = 100;

// The records of one page's reply. It may throw to refuse a reply of the wrong shape.
using PageRecords = std::function<QList<Json>(Json)>;

} // namespace paged_reads

// Every record of a list: "<path>?limit=100&offset=0", then offset 100, 200 … until a page holds
// fewer than 100 records. `records` turns each page into its records and throws for a page of the
// wrong shape, which fails the read. A back end that ignores the offset (a full page that starts
// with the previous page's first item) fails the read with FormatError "Resposta inválida do
// servidor." instead of reading for ever.
QCoro::Task<QList<Json>> readAllPages(Repository* repository, QString path,
                                      paged_reads::PageRecords records);
