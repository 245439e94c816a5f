#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The back end's notification calls over one repository. It keeps nothing: every user builds one
// over the repository in force, so guest mode reaches the guest repository.
class NotificationCommands {
public:
    static constexpr int kListLimit = 100;

    explicit NotificationCommands(Repository& repository) : m_repository(repository) {}

    // The 100 newest; a reply that is not a list of objects fails.
    QCoro::Task<QList<Json>> list();
    // PATCH "/notifications/<id>/<action>" with an empty object; the reply is not read. A
    // notification without a usable id fails with "Caminho inválido." and sends nothing.
    QCoro::Task<> markRead(Json notification);
    QCoro::Task<> markReadById(QString id);
    QCoro::Task<> archive(Json notification);
    QCoro::Task<> restore(Json notification);

    // The id that goes into an action path: a non-empty text or an integer. Anything else (absent,
    // null, "", a number with decimals, a list, an object) is no id: sent, it would make
    // "/notifications//read" or a path holding JSON.
    static std::optional<QString> pathId(const Json& notification);
    // The usable ids of `notifications`, each once, in list order: what "mark all read" sends.
    static QStringList distinctPathIds(const QList<Json>& notifications);

private:
    QCoro::Task<> change(Json notification, QString action);
    QCoro::Task<> changeById(QString id, QString action);

    Repository& m_repository;
};
