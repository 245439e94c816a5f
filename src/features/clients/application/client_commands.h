#pragma once

#include "data/api/write_request.h"
#include "core/domain/json.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

class Repository;

// The client writes that do not go through the shell's one-at-a-time path, the read an archive
// starts from, and the edits the shell's path sends. Keeps no state.
class ClientCommands {
public:
    explicit ClientCommands(Repository& repository) : m_repository(&repository) {}

    // The edits of the client rows' commands: the form's values, with the version the row was
    // read at when there is one (the back end refuses an edit of a record changed since); the
    // id encoded as one path segment.
    // PUT "/clients/<id>".
    static WriteRequest clientEdit(const QString& id, Json values, const Json& version);
    // POST "/clients/<id>/kyc" (no version).
    static WriteRequest identityReview(const QString& id, Json values);
    // PATCH "/businesses/<id>".
    static WriteRequest businessEdit(const QString& id, Json values, const Json& version);
    // PATCH "/co-signers/<id>".
    static WriteRequest coSignerEdit(const QString& id, Json values, const Json& version);
    // POST "/<route>" (a list's key: "clients", "businesses", …) with the form's values as
    // they are.
    static WriteRequest recordCreation(const QString& route, Json values);
    // DELETE "/<resource>/<id>".
    static WriteRequest recordRemoval(const QString& resource, const QString& id);
    // PUT "/clients/<id>": the record as the back end keeps it now, archived.
    static WriteRequest clientArchive(const QString& id, const Json& record);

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
