/*
 * Converts pending writes to and from their stored JSON form and compares them. fromJson requires
 * string fields and an object body and throws FormatError otherwise. sameRequest compares the
 * method, the path and the body's serialized text. createdInstant reads the stored time with or
 * without milliseconds.
 */
#include "core/api/pending_write.h"

#include "core/application/clock.h"
#include "core/domain/failures.h"

QString isoUtcNow() {
    return Clock::nowUtc().toString(Qt::ISODateWithMs);
}

Json PendingWrite::toJson() const {
    Json json = Json::object();
    json["key"] = ss(key);
    json["userId"] = ss(userId);
    json["method"] = ss(method);
    json["path"] = ss(path);
    json["body"] = body;
    json["createdAt"] = ss(createdAt);
    return json;
}

PendingWrite PendingWrite::fromJson(const Json& json) {
    // Each required text must be a JSON string; a number or a null in, say, "key" throws instead
    // of being converted.
    const auto text = [&json](const char* name) {
        const Json& value = member(json, name);
        if (!value.is_string()) {
            throw FormatError(QStringLiteral("Pendência local inválida."));
        }
        return qs(value.get<std::string>());
    };
    PendingWrite write;
    write.key = text("key");
    write.userId = text("userId");
    write.method = text("method");
    write.path = text("path");
    const Json& body = member(json, "body");
    if (!body.is_object()) {
        throw FormatError(QStringLiteral("Pendência local inválida."));
    }
    write.body = body;
    const Json& created = member(json, "createdAt");
    // A null "createdAt" becomes the current time; any other value is kept as text, even one that
    // createdInstant cannot read.
    write.createdAt = created.is_null() ? isoUtcNow() : textForm(created);
    return write;
}

bool PendingWrite::sameRequest(const QString& otherMethod, const QString& otherPath,
                               const Json& otherBody) const {
    // The bodies are compared by their serialized text, so each comparison serializes both bodies.
    return method == otherMethod && path == otherPath && dumpJson(body) == dumpJson(otherBody);
}

bool PendingWrite::operator==(const PendingWrite& other) const {
    return key == other.key && userId == other.userId &&
           sameRequest(other.method, other.path, other.body) && createdAt == other.createdAt;
}

std::optional<QDateTime> PendingWrite::createdInstant() const {
    // The millisecond form is tried first and the plain form second, so a time stored with or
    // without a fraction both read.
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime instant = QDateTime::fromString(createdAt, format);
        if (instant.isValid()) {
            return instant;
        }
    }
    return std::nullopt;
}
