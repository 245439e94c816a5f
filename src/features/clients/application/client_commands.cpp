/*
 * Builds write requests for client records as a method, a path and body values, and makes two
 * repository calls: the import post and the read of one client. The builders only assemble data
 * and send nothing. The versioned builders put the given version into the body under "version".
 * import and client await the repository and throw ApiFailure when the reply is not a JSON object.
 */
#include "features/clients/application/client_commands.h"

#include "data/api/repository.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"
#include "features/clients/application/client_import.h"
#include "features/clients/application/client_records.h"

namespace {

ApiFailure invalidReply() {
    return ApiFailure(QStringLiteral("Resposta inválida do servidor."));
}

} // namespace

namespace {

WriteRequest versioned(QString method, QString path, Json values, const Json& version) {
    // Sets the body's "version" key to the given value, overwriting any "version" the form values
    // already carry.
    values["version"] = version;
    return {std::move(method), std::move(path), std::move(values)};
}

} // namespace

WriteRequest ClientCommands::clientEdit(const QString& id, Json values, const Json& version) {
    return versioned(QStringLiteral("PUT"), QStringLiteral("/clients/") + encodePathSegment(id),
                     std::move(values), version);
}

WriteRequest ClientCommands::identityReview(const QString& id, Json values) {
    return {QStringLiteral("POST"),
            QStringLiteral("/clients/") + encodePathSegment(id) + QStringLiteral("/kyc"),
            std::move(values)};
}

WriteRequest ClientCommands::businessEdit(const QString& id, Json values, const Json& version) {
    return versioned(QStringLiteral("PATCH"),
                     QStringLiteral("/businesses/") + encodePathSegment(id), std::move(values),
                     version);
}

WriteRequest ClientCommands::coSignerEdit(const QString& id, Json values, const Json& version) {
    return versioned(QStringLiteral("PATCH"),
                     QStringLiteral("/co-signers/") + encodePathSegment(id), std::move(values),
                     version);
}

WriteRequest ClientCommands::recordCreation(const QString& route, Json values) {
    // The route is encoded as one segment; the values go in unchanged, with no version.
    return {QStringLiteral("POST"), QStringLiteral("/") + encodePathSegment(route),
            std::move(values)};
}

WriteRequest ClientCommands::recordRemoval(const QString& resource, const QString& id) {
    return {QStringLiteral("DELETE"),
            QStringLiteral("/") + encodePathSegment(resource) + QStringLiteral("/") +
                encodePathSegment(id),
            Json::object()};
}

WriteRequest ClientCommands::clientArchive(const QString& id, const Json& record) {
    // Archiving is a full PUT of the body that archivedClientBody derives from the record, not a
    // patch.
    return {QStringLiteral("PUT"), QStringLiteral("/clients/") + encodePathSegment(id),
            archivedClientBody(record)};
}

QCoro::Task<Json> ClientCommands::import(QList<Json> clients) {
    Json reply = co_await m_repository->write(
        QStringLiteral("POST"), QStringLiteral("/clients/import"), clientImportBody(clients));
    if (!reply.is_object()) {
        throw invalidReply();
    }
    co_return reply;
}

QCoro::Task<Json> ClientCommands::client(QString id) {
    Json reply = co_await m_repository->get(QStringLiteral("/clients/") + encodePathSegment(id));
    // A reply wrapped as {"data": {...}} yields the inner object. Any other object, including one
    // whose "data" is not an object, is returned whole.
    if (reply.is_object() && reply.contains("data") && reply["data"].is_object()) {
        Json inner = reply["data"];
        co_return inner;
    }
    // Replies that are not objects, such as arrays or null, are refused.
    if (!reply.is_object()) {
        throw invalidReply();
    }
    co_return reply;
}
