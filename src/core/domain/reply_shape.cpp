#include "core/domain/reply_shape.h"

#include "core/domain/failures.h"

QList<Json> recordsOf(Json reply) {
    Json* list = &reply;
    if (reply.is_object()) {
        const auto data = reply.find("data");
        list = data != reply.end() ? &*data : nullptr;
    }
    if (list == nullptr || !list->is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    for (const Json& item : *list) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
    }
    // The reply is this call's own: its records move out, never copied.
    QList<Json> records;
    records.reserve(qsizetype(list->size()));
    for (Json& item : *list) {
        records.append(std::move(item));
    }
    return records;
}
