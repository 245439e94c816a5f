#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

// Notifications are the back end's objects as received; these rules read the few members the
// workspace relies on. A member that is absent counts as null.

// Neither read nor archived: the bell counts these and "mark all read" sends them.
bool isUnreadNotification(const Json& notification);
bool isArchivedNotification(const Json& notification);
// Emphasis and tap-to-read look at `read_at` alone, so an archived notification that was never
// read is still shown as unread in the archive.
bool notificationReadAtIsNull(const Json& notification);

// The three filters of the notification centre.
enum class NotificationFilter { all, unread, archived };
bool passesNotificationFilter(const Json& notification, NotificationFilter filter);
int countNotifications(const QList<Json>& notifications, NotificationFilter filter);

// The bell's badge: nothing for 0, the number up to 99, "99+" beyond.
QString notificationBadgeText(int unread);

// The relative age of `created_at` against `now`: "Agora", "Há <n> min", "Há <n> h", "Ontem",
// "Há <n> dias"; "" for a value that is not an ISO-8601 date or date-time. A text without a
// zone is local time.
QString notificationAge(const Json& value, const QDateTime& now);

// The instant as the client writes it into a notification: UTC ISO-8601 with milliseconds.
QString notificationTimestamp(const QDateTime& instant);

// Local updates after the back end confirmed an action.
void applyNotificationRead(Json& notification, const QDateTime& now);
void applyNotificationArchived(Json& notification, const QDateTime& now);
void applyNotificationRestored(Json& notification);

// The notification's `id` as it goes into a request path (not yet encoded).
QString notificationId(const Json& notification);

// The kind of icon a category shows.
enum class NotificationIconKind { warning, document, checkmark };
NotificationIconKind notificationIconKind(const QString& category);
