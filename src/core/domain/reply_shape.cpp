/*
 * Turns a server reply into a list of record objects, either by copying from a borrowed reply or
 * by moving out of one the caller hands over. Both paths accept a bare array or an object's "data"
 * array and throw FormatError on any other shape.
 */
#include "core/domain/reply_shape.h"

#include "core/domain/failures.h"

QList<Json> recordsOf(const Json& reply) {
    const Json& list = reply.is_object() ? member(reply, "data") : reply;
    if (!list.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    QList<Json> records;
    records.reserve(qsizetype(list.size()));
    for (const Json& item : list) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        records.append(item);
    }
    return records;
}

QList<Json> takeRecords(Json reply) {
    Json list;
    // An object without "data" leaves list null, and the array check below rejects it.
    if (reply.is_object()) {
        // Only the list is kept: moved out of the object rather than copied.
        const auto found = reply.find("data");
        if (found != reply.end()) {
            list = std::move(*found);
        }
    } else {
        list = std::move(reply);
    }
    if (!list.is_array()) {
        throw FormatError(QStringLiteral("Resposta inválida do servidor."));
    }
    QList<Json> records;
    records.reserve(qsizetype(list.size()));
    for (Json& item : list) {
        if (!item.is_object()) {
            throw FormatError(QStringLiteral("Resposta inválida do servidor."));
        }
        records.append(std::move(item));
    }
    return records;
}
