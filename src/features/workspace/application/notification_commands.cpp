/*
 * Issues the back end's notification calls through the repository it was given: a listing of the
 * first page, and three state changes that share one PATCH path builder.
 */
#include "features/workspace/application/notification_commands.h"

#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"
#include "features/workspace/domain/notification_rules.h"

QCoro::Task<QList<Json>> NotificationCommands::list() {
    const Json reply = co_await m_repository.get(
        QStringLiteral("/notifications?limit=%1&offset=0").arg(kListLimit));
    co_return recordsOf(reply);
}

QCoro::Task<> NotificationCommands::markRead(Json notification) {
    co_await change(std::move(notification), QStringLiteral("read"));
}

QCoro::Task<> NotificationCommands::archive(Json notification) {
    co_await change(std::move(notification), QStringLiteral("archive"));
}

QCoro::Task<> NotificationCommands::restore(Json notification) {
    co_await change(std::move(notification), QStringLiteral("restore"));
}

QCoro::Task<> NotificationCommands::change(Json notification, QString action) {
    const QString path = QStringLiteral("/notifications/%1/%2")
                             .arg(encodePathSegment(notificationId(notification)), action);
    co_await m_repository.write(QStringLiteral("PATCH"), path, Json::object());
}
