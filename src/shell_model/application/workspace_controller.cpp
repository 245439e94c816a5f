#include "shell_model/application/workspace_controller.h"

#include "core/async/detached.h"
#include "core/domain/reply_shape.h"
#include "session/application/session_service.h"
#include "session/application/session_view_model.h"
#include "shell_model/domain/workspace_route_data.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace {

// The shell's one notification list, read by loads and polls alike: the bell counts the unread
// among them, so two reads of different lengths would make its count jump between them.
QString notificationsPath() {
    return QStringLiteral("/notifications?limit=%1&offset=0")
        .arg(WorkspaceController::kPollNotifications);
}

QCoro::Task<std::optional<QList<Json>>> notificationsOrNone(Repository* repository) {
    try {
        Json reply = co_await repository->get(notificationsPath());
        co_return recordsOf(reply);
    } catch (...) {
        // The notification bell is secondary: a failed read keeps what it shows.
        co_return std::nullopt;
    }
}

QCoro::Task<QList<PendingWrite>> pendingOr(Repository* repository, QList<PendingWrite> fallback) {
    try {
        QList<PendingWrite> writes = co_await repository->pending();
        co_return writes;
    } catch (...) {
        co_return fallback;
    }
}

// The two reads of a load run side by side; neither fails the load.
QCoro::Task<WorkspaceController::FetchReply> fetchShell(Repository* repository,
                                                        QList<PendingWrite> currentPending) {
    QCoro::Task<std::optional<QList<Json>>> notifications = notificationsOrNone(repository);
    QCoro::Task<QList<PendingWrite>> pending = pendingOr(repository, std::move(currentPending));
    WorkspaceController::FetchReply result;
    result.notifications = co_await std::move(notifications);
    result.pending = co_await std::move(pending);
    co_return result;
}

bool samePendingKeys(const QList<PendingWrite>& a, const QList<PendingWrite>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).key != b.at(i).key) {
            return false;
        }
    }
    return true;
}

bool isRecordList(const Json& reply) {
    return reply.is_array() && std::all_of(reply.begin(), reply.end(),
                                           [](const Json& item) { return item.is_object(); });
}

// Only the identity and the read mark count: other members (archiving among them) change
// nothing the bell shows.
bool sameNotifications(const Json& reply, const QList<Json>& held) {
    if (qsizetype(reply.size()) != held.size()) {
        return false;
    }
    qsizetype i = 0;
    for (const Json& item : reply) {
        const Json& mine = held.at(i++);
        if (member(item, "id") != member(mine, "id") ||
            member(item, "read_at") != member(mine, "read_at")) {
            return false;
        }
    }
    return true;
}

QCoro::Task<> verifySession(AppSession* session) {
    co_await session->service().verify();
}

} // namespace

WorkspaceSource workspaceSourceOf(AppSession& session) {
    AppSession* held = &session;
    return WorkspaceSource{
        [held]() -> Repository& { return held->api(); },
        [held] { return verifySession(held); },
    };
}

WorkspaceController::WorkspaceController(WorkspaceSource source,
                                         std::chrono::milliseconds pollInterval, QObject* parent)
    : ResourceController(source.api, parent), m_source(std::move(source)),
      m_pollInterval(pollInterval) {
    m_pollTimer.setSingleShot(true);
    m_pollTimer.setInterval(m_pollInterval);
    connect(&m_pollTimer, &QTimer::timeout, this, &WorkspaceController::onPollTimer);
}

WorkspaceController::~WorkspaceController() {
    dispose();
}

bool WorkspaceController::isEmpty() const {
    return m_pending.isEmpty();
}

bool WorkspaceController::paintsFromCache() const {
    return isEmpty() && !routeLoadsOwnData(m_route);
}

void WorkspaceController::notifyChanged() {
    if (!disposed()) {
        m_routeChanges.notify();
        notify();
    }
}

void WorkspaceController::notificationsChanged() {
    if (!disposed()) {
        m_notificationChanges.notify();
        notify();
    }
}

void WorkspaceController::pendingChanged() {
    if (!disposed()) {
        m_pendingChanges.notify();
        notify();
    }
}

void WorkspaceController::apply(FetchReply reply) {
    const bool notificationsMoved = reply.notifications && *reply.notifications != m_notifications;
    if (reply.notifications) {
        m_notifications = std::move(*reply.notifications);
    }
    const bool pendingMoved = !samePendingKeys(reply.pending, m_pending);
    m_pending = std::move(reply.pending);
    // One load, one word to the controller's listeners; the narrower notifiers hear of it only
    // where their part changed.
    if (disposed()) {
        return;
    }
    if (notificationsMoved) {
        m_notificationChanges.notify();
    }
    if (pendingMoved) {
        m_pendingChanges.notify();
    }
    notifyChanged();
}

QCoro::Task<> WorkspaceController::load() {
    QPointer<WorkspaceController> self(this);
    const QString route = m_route;
    const std::function<QCoro::Task<>()> screenReload = m_screenReload;
    co_await run([self, route, screenReload](Repository* repository) -> QCoro::Task<ApplyStep> {
        // The cached paint reads the memory cache alone; the real read checks the session first.
        const bool real = repository == &self->api();
        // The current screen's own data is read beside the shell's, and the load ends with it.
        std::optional<QCoro::Task<>> screen;
        if (real && screenReload) {
            screen.emplace(screenReload());
        }
        ApplyStep step = [] {};
        std::exception_ptr failure;
        try {
            if (routeLoadsOwnData(route)) {
                // A route of `RouteData::own` reads only the pending writes here.
                co_await self->refreshPending();
            } else {
                if (real) {
                    co_await self->m_source.verify();
                }
                if (self) {
                    // The pending writes may have changed while the profile was read.
                    FetchReply reply = co_await fetchShell(repository, self->m_pending);
                    step = [self, reply = std::move(reply)]() mutable {
                        self->apply(std::move(reply));
                    };
                }
            }
        } catch (...) {
            failure = std::current_exception();
        }
        // No read outlives its load, whatever became of the shell's reads.
        if (screen) {
            co_await std::move(*screen);
        }
        if (failure) {
            std::rethrow_exception(failure);
        }
        co_return step;
    });
}

void WorkspaceController::setScreenReload(std::function<QCoro::Task<>()> reload) {
    m_screenReload = std::move(reload);
}

QCoro::Task<> WorkspaceController::open(QString route) {
    m_route = std::move(route);
    // The screen shown so far is not the route's until the shell says so.
    m_screenReload = nullptr;
    notifyChanged();
    schedulePendingRefresh();
    co_await load();
}

void WorkspaceController::setRoute(QString route) {
    if (route == m_route) {
        return;
    }
    m_route = std::move(route);
    notifyChanged();
}

void WorkspaceController::setBusy(bool busy) {
    if (busy == m_busy) {
        return;
    }
    m_busy = busy;
    notifyChanged();
}

void WorkspaceController::replaceNotifications(QList<Json> notifications) {
    m_notifications = std::move(notifications);
    notificationsChanged();
}

void WorkspaceController::setForeground(bool foreground) {
    if (disposed() || foreground == m_foreground) {
        return;
    }
    m_foreground = foreground;
    if (!foreground) {
        m_pollTimer.stop();
        return;
    }
    detached(refreshPending(), QStringLiteral("workspace pending read"));
    detached(refreshNotifications(), QStringLiteral("workspace notification read"));
    if (!loading() && !m_busy) {
        detached(load(), QStringLiteral("workspace reload"));
    }
    schedulePendingRefresh();
}

void WorkspaceController::schedulePendingRefresh() {
    m_pollTimer.stop();
    if (watching()) {
        m_pollTimer.start();
    }
}

void WorkspaceController::onPollTimer() {
    detached(poll(), QStringLiteral("workspace poll"));
}

QCoro::Task<> WorkspaceController::poll() {
    QPointer<WorkspaceController> self(this);
    QCoro::Task<> pending = refreshPending();
    QCoro::Task<> notifications = refreshNotifications();
    co_await std::move(pending);
    co_await std::move(notifications);
    // The next tick counts from the end of these reads, not from the last one's start.
    if (self && self->watching()) {
        schedulePendingRefresh();
    }
}

QCoro::Task<> WorkspaceController::refreshPending() {
    if (!watching()) {
        co_return;
    }
    QPointer<WorkspaceController> self(this);
    try {
        QList<PendingWrite> writes = co_await api().pending();
        if (!self || self->disposed() || samePendingKeys(writes, m_pending)) {
            co_return;
        }
        m_pending = std::move(writes);
        pendingChanged();
    } catch (...) {
        // The next tick tries again.
    }
}

QCoro::Task<> WorkspaceController::refreshNotifications() {
    if (!watching()) {
        co_return;
    }
    QPointer<WorkspaceController> self(this);
    try {
        Json reply = co_await api().get(notificationsPath());
        if (!self || self->disposed()) {
            co_return;
        }
        // Compared before anything is copied: an idle shell pays only for the comparison.
        if (isRecordList(reply) && sameNotifications(reply, m_notifications)) {
            co_return;
        }
        m_notifications = recordsOf(reply);
        notificationsChanged();
    } catch (...) {
        // The next tick tries again.
    }
}

QCoro::Task<Json> WorkspaceController::write(QString method, QString path, Json body) {
    co_return co_await api().write(std::move(method), std::move(path), std::move(body));
}

void WorkspaceController::dispose() {
    ResourceController::dispose();
    m_screenReload = nullptr;
    m_pollTimer.stop();
    for (Notifier* part : {&m_routeChanges, &m_notificationChanges, &m_pendingChanges}) {
        disconnect(part, &Notifier::changed, nullptr, nullptr);
    }
}
