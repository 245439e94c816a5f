/*
 * Links the notification centre to the workspace. Each action coroutine sends its request through
 * the host's current api, then, if the host is still mounted, applies the change to the
 * notification it was given and to the controller's shared list. workspaceNotificationCallbacks
 * bundles these actions for NotificationCenterMenu. NotificationBell is a round button that
 * recounts unread notifications when the controller's list changes, paints the count as a badge,
 * and opens the centre menu.
 */
#include "features/notifications/presentation/notification_bell.h"

#include "theme/app_theme.h"
#include "theme/design_tokens.h"
#include "theme/focus_ring.h"
#include "theme/theme_follow.h"
#include "core/domain/clock.h"
#include "kit/button_keys.h"
#include "features/notifications/application/notification_commands.h"
#include "features/notifications/domain/notification_rules.h"
#include "shell_model/application/workspace_controller.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Changes the entries of the shell's list that stand for `id` and repaints the shell.
void updateShellList(WorkspaceHost& host, const QString& id,
                     const std::function<void(Json&)>& change) {
    // Works on a copy. Every entry with the id is changed, duplicates included, and the list is
    // handed back only if one matched.
    QList<Json> list = host.controller().notifications();
    bool changed = false;
    for (Json& notification : list) {
        if (notificationId(notification) == id) {
            change(notification);
            changed = true;
        }
    }
    if (changed) {
        host.controller().replaceNotifications(std::move(list));
    }
}

} // namespace

QCoro::Task<QList<Json>> loadNotificationCenter(WorkspaceHostRef host) {
    // On success, the list is stored in the controller if the host is still mounted, and returned.
    // On failure, the controller's non-empty list is returned instead; if there is none, the error
    // is rethrown.
    std::exception_ptr failure;
    QList<Json> loaded;
    try {
        loaded = co_await NotificationCommands(host->api()).list();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        if (host.mounted()) {
            host->controller().replaceNotifications(loaded);
        }
        co_return loaded;
    }
    if (host.mounted() && !host->controller().notifications().isEmpty()) {
        co_return host->controller().notifications();
    }
    std::rethrow_exception(failure);
}

QCoro::Task<> markNotificationRead(WorkspaceHostRef host, NotificationRef notification) {
    // A notification that is already read sends nothing.
    if (!notificationReadAtIsNull(*notification)) {
        co_return;
    }
    co_await NotificationCommands(host->api()).markRead(*notification);
    // If the host is gone, the back end has changed but nothing local is updated.
    if (!host.mounted()) {
        co_return;
    }
    // One instant is used for the given notification and the shell entries, so their read_at
    // stamps match.
    const QDateTime now = Clock::now();
    applyNotificationRead(*notification, now);
    updateShellList(*host, notificationId(*notification), [&now](Json& entry) {
        // Shell entries already read keep their own stamp.
        if (notificationReadAtIsNull(entry)) {
            applyNotificationRead(entry, now);
        }
    });
}

QCoro::Task<> markNotificationsRead(WorkspaceHostRef host) {
    // A snapshot taken before any request: unread means neither read nor archived.
    QList<Json> unread;
    for (const Json& notification : host->controller().notifications()) {
        if (isUnreadNotification(notification)) {
            unread.append(notification);
        }
    }
    // One request per notification the back end can name: two rows with one id send it once,
    // and a row without a usable id is left out.
    QStringList confirmed;
    std::exception_ptr failure;
    // Requests go one at a time and stop at the first failure; the ids confirmed before it are
    // kept.
    for (const QString& id : NotificationCommands::distinctPathIds(unread)) {
        try {
            co_await NotificationCommands(host->api()).markReadById(id);
        } catch (...) {
            failure = std::current_exception();
            break;
        }
        if (!host.mounted()) {
            co_return;
        }
        confirmed.append(id);
    }
    // The loop can end by break, so the host is checked again before the list is touched.
    if (!host.mounted()) {
        co_return;
    }
    const QDateTime now = Clock::now();
    QList<Json> list = host->controller().notifications();
    for (Json& notification : list) {
        // After a complete run every entry still without `read_at` counts as read, archived
        // ones included; after a failure only those the back end confirmed.
        if (notificationReadAtIsNull(notification) &&
            (!failure || confirmed.contains(notificationId(notification)))) {
            applyNotificationRead(notification, now);
        }
    }
    host->controller().replaceNotifications(std::move(list));
    // Rethrown only after the local update, so the rows already confirmed show as read while the
    // caller still sees the failure.
    if (failure) {
        std::rethrow_exception(failure);
    }
}

QCoro::Task<> archiveNotification(WorkspaceHostRef host, NotificationRef notification) {
    co_await NotificationCommands(host->api()).archive(*notification);
    if (!host.mounted()) {
        co_return;
    }
    const QDateTime now = Clock::now();
    // applyNotificationArchived also stamps read_at when it is null, so the archived entry reads
    // as read.
    applyNotificationArchived(*notification, now);
    updateShellList(*host, notificationId(*notification),
                    [&now](Json& entry) { applyNotificationArchived(entry, now); });
}

QCoro::Task<> restoreNotification(WorkspaceHostRef host, NotificationRef notification) {
    co_await NotificationCommands(host->api()).restore(*notification);
    if (!host.mounted()) {
        co_return;
    }
    applyNotificationRestored(*notification);
    updateShellList(*host, notificationId(*notification),
                    [](Json& entry) { applyNotificationRestored(entry); });
}

IconGlyph notificationIcon(const QString& category) {
    switch (notificationIconKind(category)) {
    case NotificationIconKind::warning:
        return fluentIcon(QStringLiteral("Warning24Regular"));
    case NotificationIconKind::document:
        // The glyph the "requests" and "contracts" sections bear.
        return IconGlyph{char32_t(62329), IconFont::Regular};
    case NotificationIconKind::checkmark:
        break;
    }
    return fluentIcon(QStringLiteral("Checkmark24Regular"));
}

NotificationCenterCallbacks workspaceNotificationCallbacks(WorkspaceHost& host) {
    const WorkspaceHostRef ref(host);
    NotificationCenterCallbacks callbacks;
    // Each callback captures the host reference by value, so every coroutine checks mounted for
    // itself.
    callbacks.loader = [ref] { return loadNotificationCenter(ref); };
    callbacks.onRead = [ref](NotificationRef n) { return markNotificationRead(ref, std::move(n)); };
    callbacks.onReadAll = [ref] { return markNotificationsRead(ref); };
    callbacks.onArchive = [ref](NotificationRef n) {
        return archiveNotification(ref, std::move(n));
    };
    callbacks.onRestore = [ref](NotificationRef n) {
        return restoreNotification(ref, std::move(n));
    };
    // Reads the clock on every call, so ages are measured from when the label is drawn.
    callbacks.timeLabel = [](const Json& value) { return notificationAge(value, Clock::now()); };
    callbacks.iconFor = [](const QString& category) { return notificationIcon(category); };
    return callbacks;
}

NotificationBell::NotificationBell(WorkspaceHost& host, QWidget* parent)
    : QAbstractButton(parent), m_host(host) {
    setObjectName(QStringLiteral("notification-bell"));
    setToolTip(QStringLiteral("Centro de notificações"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setFixedSize(sizeHint());
    // The badge count follows every change to the controller's notification list.
    connect(&host.controller().notificationChanges(), &Notifier::changed, this,
            &NotificationBell::recount);
    connect(this, &QAbstractButton::clicked, this, [this] { openCentre(); });
    followTheme(this, [this] { update(); });
    recount();
}

QString NotificationBell::badgeText() const {
    return notificationBadgeText(m_unread);
}

void NotificationBell::recount() {
    int unread = 0;
    for (const Json& notification : m_host.controller().notifications()) {
        unread += isUnreadNotification(notification) ? 1 : 0;
    }
    // Repaints only when the count changes.
    if (unread != m_unread) {
        m_unread = unread;
        update();
    }
}

NotificationCenterMenu* NotificationBell::openCentre() {
    // While m_menu holds a menu, another click returns that menu instead of making a second one.
    if (m_menu) {
        return m_menu;
    }
    m_menu = new NotificationCenterMenu(m_host.context()->window(),
                                        workspaceNotificationCallbacks(m_host));
    m_menu->popup();
    return m_menu;
}

void NotificationBell::keyPressEvent(QKeyEvent* event) {
    if (!clickOnReturn(this, event)) {
        QAbstractButton::keyPressEvent(event);
    }
}

void NotificationBell::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NotificationBell::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void NotificationBell::paintEvent(QPaintEvent*) {
    const ThemeTokens& t = activeTokens();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by 3.5 leaves room for the focus ring drawn 1.5 px outside the circle.
    const QRectF frame = QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5);
    painter.setPen(QPen(t.line, 1));
    // Pressed overlays primary at the Pressed state, hover at Hovered; otherwise the fill is the
    // plain surface.
    painter.setBrush(m_hovered || isDown() ? overlaid(t.surface, t.primary,
                                                      isDown() ? ThemeTokens::State::Pressed
                                                               : ThemeTokens::State::Hovered)
                                           : t.surface);
    painter.drawEllipse(frame);
    if (hasFocus()) {
        QPainterPath ring;
        ring.addEllipse(frame.adjusted(-1.5, -1.5, 1.5, 1.5));
        paintFocusRing(painter, ring);
    }

    // An 18×18 icon centred in the button.
    const QRect icon(width() / 2 - 9, height() / 2 - 9, 18, 18);
    painter.drawPixmap(icon.topLeft(), iconPixmap(fluentIcon(QStringLiteral("Alert24Regular")), 18,
                                                  t.ink2, devicePixelRatioF()));
    const QString badge = badgeText();
    if (badge.isEmpty()) {
        return;
    }
    // The badge reaches 7 px beyond the icon's top-right corner.
    QFont font = painter.font();
    font.setPixelSize(9);
    font.setBold(true);
    const QFontMetricsF metrics(font);
    // At least 16 wide, so a single digit sits in a circle; longer text such as "99+" gets its
    // width plus 8 px of padding.
    const double w = std::max(16.0, metrics.horizontalAdvance(badge) + 8);
    // QRect::right() is left + width − 1, so +1 gives the icon's true right edge and +7 carries
    // the pill beyond it. For a 40-wide button the icon spans 11 to 28, and the pill ends at 36.
    const QRectF pill(icon.right() + 1 + 7 - w, icon.top() - 7, w, 16);
    QPainterPath path;
    path.addRoundedRect(pill, 8, 8);
    // The surface-coloured outline separates the badge from the bell beneath it.
    painter.setPen(QPen(t.surface, 1.5));
    painter.setBrush(t.scheme.error);
    painter.drawPath(path);
    painter.setFont(font);
    painter.setPen(t.scheme.onError);
    painter.drawText(pill, Qt::AlignCenter, badge);
}
