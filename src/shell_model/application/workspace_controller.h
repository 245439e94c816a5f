#pragma once

#include "data/api/repository.h"
#include "data/application/resource_controller.h"
#include "core/async/notifier.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

class AppSession;

// What the controller needs of the session: the repository in force (asked anew at every use,
// since guest mode swaps it) and the "/me" check that re-reads the profile.
struct WorkspaceSource {
    std::function<Repository&()> api;
    std::function<QCoro::Task<>()> verify;
};

// The source of the program's session: its active repository and `SessionService::verify`.
WorkspaceSource workspaceSourceOf(AppSession& session);

// The workspace shell's own activity: the current route's key, the newest notifications, the
// user's pending writes, the busy flag of its writes and the load flags the shell paints from.
// Every screen reads its own data; a load runs the current screen's reload (see
// `setScreenReload`) beside the shell's own reads.
//
// Loads and polls read the same 100 newest notifications, so the unread count the bell shows
// is the same whichever read came last.
//
// Every load carries a generation; a reply is applied only while its generation is current, so
// of two quick route changes the later one always wins. With nothing shown yet, and once the
// back end has answered a read in this process, a load paints first from the memory cache.
// While the program is in the foreground a one-shot poll re-reads the pending writes and the
// 100 newest notifications and notifies only when either really changed, so an idle shell does
// not repaint every few seconds.
//
// The state is read through the accessors; every change goes through a method that notifies.
// The controller itself tells of every change; three narrower notifiers tell of one part each,
// so that a poll that changes a notification or a pending write repaints the bell or the pending
// count and leaves the route's screen alone.
class WorkspaceController : public ResourceController {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};
    static constexpr int kPollNotifications = 100;

    explicit WorkspaceController(WorkspaceSource source,
                                 std::chrono::milliseconds pollInterval = kPollInterval,
                                 QObject* parent = nullptr);
    ~WorkspaceController() override;

    const QString& route() const { return m_route; }
    const QList<Json>& notifications() const { return m_notifications; }
    const QList<PendingWrite>& pending() const { return m_pending; }
    // A write of the shell runs.
    bool busy() const { return m_busy; }
    bool foreground() const { return m_foreground; }
    // `loading`, `refreshing`, `error`, `generation` and `disposed` are the load's, as every
    // list controller keeps them.
    bool isEmpty() const override;
    // The poll is armed (watching and waiting for its next tick).
    bool pollArmed() const { return m_pollTimer.isActive(); }
    std::chrono::milliseconds pollInterval() const { return m_pollInterval; }

    // Route, busy flag and load flags: what the shell paints its page from.
    Notifier& routeChanges() { return m_routeChanges; }
    // The newest notifications.
    Notifier& notificationChanges() { return m_notificationChanges; }
    // The user's pending writes.
    Notifier& pendingChanges() { return m_pendingChanges; }

    // The active repository of the session.
    Repository& api() const { return repository(); }

    // Reads the shell's part of the current route (the session check, the notifications and the
    // pending writes; the pending writes alone for a route of `RouteData::own`) beside the current
    // screen's reload; never fails (a failure ends in `error`). A reply that a newer load or
    // disposal overtook is dropped.
    QCoro::Task<> load();
    // The current screen's reload, run by every load beside the shell's own reads; empty when
    // the screen's data is the shell's.
    void setScreenReload(std::function<QCoro::Task<>()> reload);

    // Makes `route` current, re-arms the poll and loads; the screen shown so far is not the
    // route's until the shell sets its reload again.
    QCoro::Task<> open(QString route);

    // Setters of the shell; each notifies when the value changed.
    void setRoute(QString route);
    void setBusy(bool busy);
    // Replaces what the bell changed locally (a notification marked read).
    void replaceNotifications(QList<Json> notifications);

    // The application went to the background (false) or came back (true). Coming back reads
    // the pending writes and the notifications at once, reloads unless a load or a write runs,
    // and re-arms the poll; going away stops it.
    void setForeground(bool foreground);
    // Cancels the armed poll and, while watching, arms it again.
    void schedulePendingRefresh();
    // One poll tick: both reads together, then the poll is armed again while watching.
    QCoro::Task<> poll();
    // One poll read each; they notify only on a real change and never fail.
    QCoro::Task<> refreshPending();
    QCoro::Task<> refreshNotifications();

    // The shell's writes, through the active repository; failures pass to the caller.
    QCoro::Task<Json> write(QString method, QString path, Json body);

    // Drops every load in flight, stops the poll and lets go of the listeners.
    void dispose();
    // Tells the route's screen, then the controller's listeners.
    void notifyChanged() override;

    // The reads of one load, applied together once the load is known to be current. No
    // notifications when their read failed: the list shown stays.
    struct FetchReply {
        std::optional<QList<Json>> notifications;
        QList<PendingWrite> pending;
    };

protected:
    bool paintsFromCache() const override;

private:
    bool watching() const { return !disposed() && m_foreground; }
    // Each tells its own notifier, then the controller's listeners.
    void notificationsChanged();
    void pendingChanged();
    void apply(FetchReply reply);
    void onPollTimer();

    WorkspaceSource m_source;
    std::function<QCoro::Task<>()> m_screenReload;
    std::chrono::milliseconds m_pollInterval;
    QString m_route = QStringLiteral("dashboard");
    QList<Json> m_notifications;
    QList<PendingWrite> m_pending;
    bool m_busy = false;
    bool m_foreground = true;
    Notifier m_routeChanges;
    Notifier m_notificationChanges;
    Notifier m_pendingChanges;
    QTimer m_pollTimer;
};
