/*
 * Pure functions over notification Json. A notification's state is read only from whether read_at
 * and archived_at are null, and the filters, counts and badge build on that. They also turn
 * timestamps into relative ages and apply to local copies the changes the back end has confirmed.
 */
#include "features/notifications/domain/notification_rules.h"

#include <QTimeZone>

namespace {

bool isNullMember(const Json& notification, std::string_view key) {
    return member(notification, key).is_null();
}

// Tries ISO with milliseconds, then plain ISO, then a bare date taken as the start of its local
// day. The result is in local time, or a null QDateTime if nothing parses.
QDateTime parseInstant(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid()) {
        parsed = QDateTime::fromString(text, Qt::ISODate);
    }
    if (!parsed.isValid()) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid()) {
            parsed = date.startOfDay();
        }
    }
    return parsed.isValid() ? parsed.toLocalTime() : QDateTime();
}

} // namespace

bool isUnreadNotification(const Json& notification) {
    return isNullMember(notification, "read_at") && isNullMember(notification, "archived_at");
}

bool isArchivedNotification(const Json& notification) {
    return !isNullMember(notification, "archived_at");
}

bool notificationReadAtIsNull(const Json& notification) {
    return isNullMember(notification, "read_at");
}

bool passesNotificationFilter(const Json& notification, NotificationFilter filter) {
    switch (filter) {
    case NotificationFilter::unread:
        return isUnreadNotification(notification);
    case NotificationFilter::archived:
        return isArchivedNotification(notification);
    case NotificationFilter::all:
        break;
    }
    // "all" still leaves out archived notifications.
    return !isArchivedNotification(notification);
}

int countNotifications(const QList<Json>& notifications, NotificationFilter filter) {
    int count = 0;
    for (const Json& notification : notifications) {
        count += passesNotificationFilter(notification, filter) ? 1 : 0;
    }
    return count;
}

QString notificationBadgeText(int unread) {
    if (unread <= 0) {
        return {};
    }
    // 0 or less gives "", 5 gives "5", and 100 gives "99+".
    return unread > 99 ? QStringLiteral("99+") : QString::number(unread);
}

QString notificationAge(const Json& value, const QDateTime& now) {
    // Null, objects and arrays give "" at once; strings and numbers are read as text by textForm.
    if (value.is_null() || value.is_structured()) {
        return {};
    }
    const QDateTime created = parseInstant(textForm(value).trimmed());
    if (!created.isValid()) {
        return {};
    }
    // The divisions truncate. 59 s gives "Agora", 3599 s gives "Há 59 min", 90000 s gives 25 h,
    // which is one day and so "Ontem", and 172800 s gives "Há 2 dias". A future date gives
    // negative seconds and so "Agora".
    const qint64 seconds = created.secsTo(now);
    const qint64 minutes = seconds / 60;
    const qint64 hours = seconds / 3600;
    const qint64 days = seconds / 86400;
    if (minutes < 1) {
        return QStringLiteral("Agora");
    }
    if (hours < 1) {
        return QStringLiteral("Há %1 min").arg(minutes);
    }
    if (days < 1) {
        return QStringLiteral("Há %1 h").arg(hours);
    }
    if (days == 1) {
        return QStringLiteral("Ontem");
    }
    return QStringLiteral("Há %1 dias").arg(days);
}

QString notificationTimestamp(const QDateTime& instant) {
    return instant.toUTC().toString(Qt::ISODateWithMs);
}

void applyNotificationRead(Json& notification, const QDateTime& now) {
    notification["read_at"] = ss(notificationTimestamp(now));
}

void applyNotificationArchived(Json& notification, const QDateTime& now) {
    const std::string stamp = ss(notificationTimestamp(now));
    notification["archived_at"] = stamp;
    // Archiving also marks an unread notification as read with the same stamp; an existing read_at
    // is kept.
    if (notificationReadAtIsNull(notification)) {
        notification["read_at"] = stamp;
    }
}

void applyNotificationRestored(Json& notification) {
    // Only archived_at is cleared, so a restored notification stays read.
    notification["archived_at"] = nullptr;
}

QString notificationId(const Json& notification) {
    return textForm(member(notification, "id"));
}

NotificationIconKind notificationIconKind(const QString& category) {
    // Any other category, the empty one included, gets the checkmark.
    if (category == QLatin1String("overdue") || category == QLatin1String("compliance")) {
        return NotificationIconKind::warning;
    }
    if (category == QLatin1String("document") || category == QLatin1String("approval")) {
        return NotificationIconKind::document;
    }
    return NotificationIconKind::checkmark;
}
