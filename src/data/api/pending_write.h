#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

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

// The user's stored list as read from the device: the writes that read, and the raw text of what
// did not (each unreadable element, or the whole entry when it is not a JSON list at all).
struct StoredPendingList {
    QList<PendingWrite> writes;
    QStringList unreadable;
};
StoredPendingList readStoredPendingList(const QString& text);

// A stored unconfirmed write that could no longer be read (a damaged device entry). Its text is
// kept aside on the device until the user dismisses it; it may be a write the back end applied,
// so what could still be recognised in it is offered as the reference to check it by.
struct UnreadablePendingWrite {
    QString id;                    // names the kept copy: lower-case hex SHA-256 of its text
    std::optional<QString> key;    // the idempotency key, when still recognisable
    std::optional<QString> method; // the "method" member, when still recognisable
    std::optional<QString> path;   // the "path" member, when still recognisable
    QString keptAt;                // when it was set aside (ISO-8601 UTC); empty when not yet

    // The idempotency key, else the path, else nothing.
    std::optional<QString> reference() const { return key ? key : path; }
    bool operator==(const UnreadablePendingWrite& other) const = default;
};

// What a tolerant scan still finds in the text of a damaged entry of `userId`: the "key" member,
// else a UUID that is not the user's own id; the "method" and "path" members. Only the part before
// the "body" member is scanned, so nothing inside the body is taken for a reference.
UnreadablePendingWrite describeUnreadablePendingWrite(const QString& text, const QString& userId);
