#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The organisations of the signed-in user, over the repository in force; created per use.
class OrganizationDirectory {
public:
    explicit OrganizationDirectory(Repository& repository) : m_repository(repository) {}

    // GET "/organizations/mine": a list of objects, or a failure.
    QCoro::Task<QList<Json>> mine();
    // The trimmed name of the organisation whose id (as text) is `id`; "" when none.
    QCoro::Task<QString> nameOf(QString id);
    // POST "/organizations/select" {"organizationId": id}; completes once confirmed.
    QCoro::Task<> select(QString id);

private:
    Repository& m_repository;
};
