#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QString>

// A write the back end has not confirmed yet, kept on the device under its idempotency key so
// that it is neither lost nor applied twice.
struct PendingWrite {
    QString key;    // idempotency key, a version-4 UUID
    QString userId; // the user who made the write
    QString method;
    QString path;      // query included
    Json body;         // always an object
    QString createdAt; // ISO-8601 UTC with fraction and trailing "Z"

    Json toJson() const;
    // Throws FormatError unless the four texts and the body object are present; a missing
    // "createdAt" reads as now.
    static PendingWrite fromJson(const Json& json);

    // The same request: method, path and the JSON text of the body, member order included.
    bool sameRequest(const QString& otherMethod, const QString& otherPath,
                     const Json& otherBody) const;
    bool operator==(const PendingWrite& other) const;

    // The creation time, or nothing when `createdAt` is not a readable time.
    std::optional<QDateTime> createdInstant() const;
};

// ISO-8601 in UTC with milliseconds and "Z", the form stored in `createdAt`.
QString isoUtcNow();
