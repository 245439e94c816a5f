#include "core/domain/reply_shape.h"

#include "core/domain/failures.h"

QList<Json> recordsOf(const Json& reply) {
    if (!reply.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    QList<Json> records;
    records.reserve(qsizetype(reply.size()));
    for (const Json& item : reply) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        records.append(item);
    }
    return records;
}
