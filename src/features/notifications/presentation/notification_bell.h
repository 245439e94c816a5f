#pragma once

#include "features/notifications/presentation/notification_center_popup.h"
#include "shell_model/application/workspace_host.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>

#include <functional>

// The shell's side of the notification centre, over the shell's list (the workspace
// controller's notifications) and a fresh `NotificationCommands` over the repository in force
// at every call. Each local update happens only after the back end confirmed the action and only
// while the shell exists.

// The centre's list: the 100 newest, which also become the shell's list (so the bell recounts).
// When the read fails, copies of the shell's list when it holds any; else the failure.
QCoro::Task<QList<Json>> loadNotificationCenter(WorkspaceHostRef host);
// Marks one notification read; one already read sends nothing.
QCoro::Task<> markNotificationRead(WorkspaceHostRef host, NotificationRef notification);
// Marks every unread notification of the shell's list read, one request after the other in list
// order. A failure stops the run: the ones confirmed before it are marked read locally and the
// failure reaches the caller.
QCoro::Task<> markNotificationsRead(WorkspaceHostRef host);
QCoro::Task<> archiveNotification(WorkspaceHostRef host, NotificationRef notification);
QCoro::Task<> restoreNotification(WorkspaceHostRef host, NotificationRef notification);

// The centre's callbacks over the shell; `now` gives the instant of the age texts and of the
// local updates.
NotificationCenterCallbacks workspaceNotificationCallbacks(WorkspaceHost& host);
// The icon of a notification category.
IconGlyph notificationIcon(const QString& category);

// The bell of the top bar: an 18 px bell in a circular frame with the number of unread
// notifications of the shell's list in a badge at its top right ("99+" above 99). It follows the
// controller; a press opens the notification centre under the top bar.
class NotificationBell : public QAbstractButton {
    Q_OBJECT
public:
    explicit NotificationBell(WorkspaceHost& host, QWidget* parent = nullptr);

    int unreadCount() const { return m_unread; }
    QString badgeText() const;
    // The centre while it is open.
    NotificationCenterMenu* centre() const { return m_menu; }
    // Opens the centre (the press does the same).
    NotificationCenterMenu* openCentre();

    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void recount();

    WorkspaceHost& m_host;
    int m_unread = 0;
    bool m_hovered = false;
    QPointer<NotificationCenterMenu> m_menu;
};
