/*
 * Implements WorkspaceSession by forwarding every operation and query to the SessionService it
 * owns. Each change notification from the service is re-emitted through this object's own
 * notifier. dispose cuts that link, disposes of the service and drops every listener; it is run by
 * the destructor and does nothing on any call after the first.
 */
#include "features/auth/application/session_view_model.h"

#include "features/auth/application/session_service.h"

// Without a profile the role is none; otherwise it is parsed from the profile's "role" member.
WorkspaceRole WorkspaceSession::workspaceRole() const {
    const std::optional<Json>& held = profile();
    return held ? parseWorkspaceRole(member(*held, "role")) : WorkspaceRole::none;
}

AppSession::AppSession(std::unique_ptr<SessionService> service, QObject* parent)
    : WorkspaceSession(parent), m_service(std::move(service)) {
    // The connection is kept so that dispose can cut exactly this link.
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

bool AppSession::passwordRecoveryPending() const {
    return m_service->passwordRecoveryPending();
}

// The operations return the service's own tasks: nothing of this object is kept across a
// suspension.
QCoro::Task<> AppSession::verify() {
    return m_service->verify();
}

QCoro::Task<> AppSession::login(QString email, QString password) {
    return m_service->login(std::move(email), std::move(password));
}

QCoro::Task<> AppSession::register_(QString managerName, QString managerEmail, QString password,
                                    QString organizationName) {
    return m_service->register_(std::move(managerName), std::move(managerEmail),
                                std::move(password), std::move(organizationName));
}

QCoro::Task<> AppSession::recoverPassword(QString email) {
    return m_service->recoverPassword(std::move(email));
}

QCoro::Task<> AppSession::updatePassword(QString password) {
    return m_service->updatePassword(std::move(password));
}

QCoro::Task<> AppSession::changePassword(QString currentPassword, QString newPassword) {
    return m_service->changePassword(std::move(currentPassword), std::move(newPassword));
}

QCoro::Task<> AppSession::logout() {
    return m_service->logout();
}

void AppSession::enterGuest() {
    m_service->enterGuest();
}

// The subscription is cut first, so nothing the service emits while it is being disposed reaches
// this notifier's listeners.
void AppSession::dispose() {
    if (m_disposed) {
        return;
    }
    m_disposed = true;
    QObject::disconnect(m_subscription);
    m_service->dispose();
    // This removes every receiver of this object's changed signal.
    QObject::disconnect(this, &Notifier::changed, nullptr, nullptr);
}
