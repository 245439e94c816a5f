/*
 * Sends the back end's notification requests through the repository it is given. list reads the
 * first page of kListLimit records. markRead, archive and restore go through change, which takes
 * the path id from the notification's Json, and then changeById, which builds and sends the PATCH.
 * pathId and distinctPathIds are static, so callers can collect ids without an instance.
 */
#include "features/notifications/application/notification_commands.h"

#include "core/domain/failures.h"
#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"

// The offset is always 0, so only the first kListLimit notifications are read.
QCoro::Task<QList<Json>> NotificationCommands::list() {
    const Json reply = co_await m_repository.get(
        QStringLiteral("/notifications?limit=%1&offset=0").arg(kListLimit));
    co_return recordsOf(reply);
}

QCoro::Task<> NotificationCommands::markRead(Json notification) {
    co_await change(std::move(notification), QStringLiteral("read"));
}

QCoro::Task<> NotificationCommands::markReadById(QString id) {
    co_await changeById(std::move(id), QStringLiteral("read"));
}

QCoro::Task<> NotificationCommands::archive(Json notification) {
    co_await change(std::move(notification), QStringLiteral("archive"));
}

QCoro::Task<> NotificationCommands::restore(Json notification) {
    co_await change(std::move(notification), QStringLiteral("restore"));
}

QCoro::Task<> NotificationCommands::change(Json notification, QString action) {
    // The error is thrown before any request is built, so a notification without a usable id sends
    // nothing.
    const std::optional<QString> id = pathId(notification);
    if (!id) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
    co_await changeById(*id, std::move(action));
}

QCoro::Task<> NotificationCommands::changeById(QString id, QString action) {
    // markReadById bypasses pathId, so an empty id is rejected here as well.
    if (id.isEmpty()) {
        throw ArgumentError(QStringLiteral("Caminho inválido."));
    }
    // The id is percent-encoded as one path segment. The action is inserted as is; it is always
    // one of the literals above.
    const QString path = QStringLiteral("/notifications/%1/%2").arg(encodePathSegment(id), action);
    co_await m_repository.write(QStringLiteral("PATCH"), path, Json::object());
}

std::optional<QString> NotificationCommands::pathId(const Json& notification) {
    const Json& id = member(notification, "id");
    if (id.is_string()) {
        const QString text = qs(id.get_ref<const std::string&>());
        // A whitespace-only string is no id, but a usable one is returned untrimmed: " 7 " stays "
        // 7 ".
        if (!text.trimmed().isEmpty()) {
            return text;
        }
    } else if (id.is_number_integer()) {
        return textForm(id);
    }
    return std::nullopt;
}

QStringList NotificationCommands::distinctPathIds(const QList<Json>& notifications) {
    QStringList ids;
    for (const Json& notification : notifications) {
        const std::optional<QString> id = pathId(notification);
        // A linear contains per id, which is fine for a list capped at kListLimit. The first
        // occurrence fixes each id's position.
        if (id && !ids.contains(*id)) {
            ids.append(*id);
        }
    }
    return ids;
}
