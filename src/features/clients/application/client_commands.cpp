#include "features/clients/application/client_commands.h"

#include "core/api/repository.h"
#include "core/domain/failures.h"
#include "core/domain/url_encoding.h"
#include "features/clients/application/client_import.h"

namespace {

ApiFailure invalidReply() {
    return ApiFailure(QStringLiteral("Resposta inválida do servidor."));
}

} // namespace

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
    if (reply.is_object() && reply.contains("data") && reply["data"].is_object()) {
        Json inner = reply["data"];
        co_return inner;
    }
    if (!reply.is_object()) {
        throw invalidReply();
    }
    co_return reply;
}
