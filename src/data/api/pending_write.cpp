/*
 * Converts unconfirmed writes to and from the JSON kept on the device, and recovers what it can
 * from stored entries that no longer parse. readStoredPendingList splits a stored list into the
 * writes fromJson accepts and the raw texts it rejects. describeUnreadablePendingWrite then gives
 * each rejected text a stable id and whatever key, method and path regex scans still find in it.
 */
#include "data/api/pending_write.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"

#include <QCryptographicHash>
#include <QRegularExpression>

// Keeps milliseconds, the first format createdInstant tries when reading the text back.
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

// Any of the four text members not being a string, or a body that is not an object, rejects the
// whole entry with FormatError.
PendingWrite PendingWrite::fromJson(const Json& json) {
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
    // A null createdAt is replaced by the time of reading, so such an entry gets a new timestamp
    // each time it is read.
    write.createdAt = created.is_null() ? isoUtcNow() : textForm(created);
    return write;
}

bool PendingWrite::sameRequest(const QString& otherMethod, const QString& otherPath,
                               const Json& otherBody) const {
    // Bodies compare by their serialised text, so equality follows exactly what dumpJson produces
    // for each.
    return method == otherMethod && path == otherPath && dumpJson(body) == dumpJson(otherBody);
}

bool PendingWrite::operator==(const PendingWrite& other) const {
    return key == other.key && userId == other.userId &&
           sameRequest(other.method, other.path, other.body) && createdAt == other.createdAt;
}

std::optional<QDateTime> PendingWrite::createdInstant() const {
    // Tries the millisecond form first, then plain ISO; text matching neither gives nothing.
    for (const auto format : {Qt::ISODateWithMs, Qt::ISODate}) {
        const QDateTime instant = QDateTime::fromString(createdAt, format);
        if (instant.isValid()) {
            return instant;
        }
    }
    return std::nullopt;
}

// Text that is not a JSON array is kept whole as one unreadable entry; inside an array each item
// stands alone, so a bad item goes to unreadable as its re-dumped JSON while the rest still load.
StoredPendingList readStoredPendingList(const QString& text) {
    StoredPendingList list;
    const std::optional<Json> parsed = parseJson(text.toUtf8());
    if (!parsed || !parsed->is_array()) {
        list.unreadable.append(text);
        return list;
    }
    for (const Json& item : *parsed) {
        try {
            list.writes.append(PendingWrite::fromJson(item));
        } catch (const FormatError&) {
            list.unreadable.append(QString::fromUtf8(dumpJson(item)));
        }
    }
    return list;
}

namespace {

// The text of a JSON string member found by a scan (escapes resolved where they still parse).
QString memberText(const QString& quoted) {
    // Wrapping the capture in quotes and parsing it as a JSON string resolves its escapes; if that
    // fails the raw capture is returned as is.
    const std::optional<Json> value = parseJson(QByteArray("\"") + quoted.toUtf8() + '"');
    return value && value->is_string() ? qs(value->get<std::string>()) : quoted;
}

std::optional<QString> scanMember(const QString& text, const QString& name, int maxLength) {
    // Finds the first occurrence of the member with a string value, allowing backslash escapes
    // inside it; name is placed in the pattern without escaping.
    const QRegularExpression pattern(
        QStringLiteral("\"%1\"\\s*:\\s*\"((?:[^\"\\\\]|\\\\.)*)\"").arg(name));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const QString value = memberText(match.captured(1)).trimmed();
    // A trimmed value that is empty or longer than maxLength counts as not found.
    if (value.isEmpty() || value.size() > maxLength) {
        return std::nullopt;
    }
    return value;
}

} // namespace

UnreadablePendingWrite describeUnreadablePendingWrite(const QString& text, const QString& userId) {
    UnreadablePendingWrite found;
    // The id is the hex SHA-256 of the UTF-8 text, so the same stored text always gets the same
    // 64-character id.
    found.id = QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
    // Only the part before the first "body" is scanned, so members inside the body cannot be taken
    // for the write's own.
    const qsizetype body = text.indexOf(QLatin1String("\"body\""));
    const QString head = body < 0 ? text : text.left(body);
    found.key = scanMember(head, QStringLiteral("key"), 100);
    if (!found.key) {
        // Without a key member, the first UUID-shaped text in the head that differs from the user
        // id, ignoring case, becomes the key; the user id is skipped because it can be UUID-shaped
        // too.
        static const QRegularExpression uuid(
            QStringLiteral("[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
                           "[0-9a-fA-F]{12}"));
        for (auto it = uuid.globalMatch(head); it.hasNext();) {
            const QString candidate = it.next().captured();
            if (candidate.compare(userId, Qt::CaseInsensitive) != 0) {
                found.key = candidate;
                break;
            }
        }
    }
    // Limits: key up to 100 characters, method up to 16, path up to 500 and only when it starts
    // with '/'.
    found.method = scanMember(head, QStringLiteral("method"), 16);
    found.path = scanMember(head, QStringLiteral("path"), 500);
    if (found.path && !found.path->startsWith(QLatin1Char('/'))) {
        found.path.reset();
    }
    return found;
}
