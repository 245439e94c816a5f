#pragma once

#include "data/api/repository.h"

#include <QList>

// The query behind the record picker: one back-end collection, searched page by page.
class RecordLookup {
public:
    explicit RecordLookup(Repository& repository) : m_repository(&repository) {}

    // Records (maps) of `resource` matching `query`, 50 from `offset`, sorted by `sort` in
    // `direction` ("asc" or "desc"). The payment accounts come whole, unpaged and unsorted.
    QCoro::Task<QList<Json>> find(QString resource, QString query, QString sort, QString direction,
                                  int offset);

    // "/<resource>?limit=50&offset=<offset>&q=<query>&sort=<sort>&direction=<direction>"
    static QString pathFor(const QString& resource, const QString& query, const QString& sort,
                           const QString& direction, int offset);

private:
    Repository* m_repository;
};
