#pragma once

#include "core/api/repository.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The back end's notification calls over one repository. It keeps nothing: every user builds one
// over the repository in force, so guest mode reaches the guest repository.
class NotificationCommands {
public:
    static constexpr int kListLimit = 100;

    explicit NotificationCommands(Repository& repository) : m_repository(repository) {}

    // The 100 newest; a reply that is not a list of objects fails.
    QCoro::Task<QList<Json>> list();
    // PATCH "/notifications/<id>/<action>" with an empty object; the reply is not read.
    QCoro::Task<> markRead(Json notification);
    QCoro::Task<> archive(Json notification);
    QCoro::Task<> restore(Json notification);

private:
    QCoro::Task<> change(Json notification, QString action);

    Repository& m_repository;
};
