#pragma once

#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Repository;

// The client writes that do not go through the shell's one-at-a-time path, and the read an
// archive starts from. Keeps no state.
class ClientCommands {
public:
    explicit ClientCommands(Repository& repository) : m_repository(&repository) {}

    // "POST /clients/import" with {"clients": list}; the reply object. Fails with the
    // repository's ApiFailure, or with "Resposta inválida do servidor." when the reply is not
    // an object.
    QCoro::Task<Json> import(QList<Json> clients);
    // The client's own record as the back end keeps it now ("GET /clients/<id>", the id encoded
    // as a path segment); unwraps a {"data": {...}} reply. Fails as `import` does.
    QCoro::Task<Json> client(QString id);

private:
    Repository* m_repository;
};
