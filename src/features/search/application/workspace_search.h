#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The back end's search of clients, credit requests and contracts.
class WorkspaceSearch {
public:
    static constexpr int kLimit = 12;

    explicit WorkspaceSearch(Repository& repository) : m_repository(repository) {}

    // GET "/search?limit=12&scope=<scope>&q=<query>", the query encoded as a query component;
    // a reply that is not a list of objects fails.
    QCoro::Task<QList<Json>> find(QString query, QString scope);

private:
    Repository& m_repository;
};
