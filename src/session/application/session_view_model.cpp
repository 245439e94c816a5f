/*
 * Exposes the SessionService to the workspace as one notifier. Each service announcement is
 * re-emitted here, and the repository and profile are read from the service at each call rather
 * than copied, so guest and signed-in state stay current without any syncing.
 */
#include "session/application/session_view_model.h"

#include "session/application/session_service.h"

WorkspaceRole WorkspaceSession::workspaceRole() const {
    const std::optional<Json>& held = profile();
    return held ? parseWorkspaceRole(member(*held, "role")) : WorkspaceRole::none;
}

AppSession::AppSession(std::unique_ptr<SessionService> service, QObject* parent)
    : WorkspaceSession(parent), m_service(std::move(service)) {
    // Forwards every service change through this notifier, so listeners of the session hear it
    // synchronously.
    m_subscription =
        QObject::connect(&m_service->changes(), &Notifier::changed, this, &Notifier::notify);
}

AppSession::~AppSession() {
    dispose();
}

Repository& AppSession::api() const {
    return m_service->activeRepository();
}

const std::optional<Json>& AppSession::profile() const {
    return m_service->profile();
}

void AppSession::dispose() {
    if (m_disposed) {
        return;
    }
    // Set before the teardown, so a later call, including the one from the destructor, returns at
    // once.
    m_disposed = true;
    QObject::disconnect(m_subscription);
    m_service->dispose();
    QObject::disconnect(this, &Notifier::changed, nullptr, nullptr);
}
