#pragma once

#include "core/api/repository.h"
#include "core/application/notifier.h"
#include "core/domain/json.h"
#include "features/auth/domain/workspace_role.h"

#include <QCoro/QCoroTask>
#include <QMetaObject>

#include <memory>
#include <optional>

class SessionService;

// The session as the workspace sees it: the repository to use, the profile and the role. It
// notifies whenever the profile or the role may have changed.
class WorkspaceSession : public Notifier {
public:
    using Notifier::Notifier;

    virtual Repository& api() const = 0;
    virtual const std::optional<Json>& profile() const = 0;

    // The profile's role; none without a profile.
    WorkspaceRole workspaceRole() const;
    bool manager() const { return workspaceRole() == WorkspaceRole::manager; }
    bool analyst() const { return workspaceRole() == WorkspaceRole::analyst; }
};

// The one session of the program, which the start-up view, the sign-in pages and the workspace
// listen to. It owns the session service and forwards every operation to it; each change of the
// service reaches this notifier's listeners at once.
class AppSession final : public WorkspaceSession {
public:
    explicit AppSession(std::unique_ptr<SessionService> service, QObject* parent = nullptr);
    ~AppSession() override;

    SessionService& service() const { return *m_service; }
    // The active repository: the guest's while in guest mode, else the signed-in one.
    Repository& api() const override;
    const std::optional<Json>& profile() const override;
    bool passwordRecoveryPending() const;

    QCoro::Task<> verify();
    QCoro::Task<> login(QString email, QString password);
    QCoro::Task<> register_(QString managerName, QString managerEmail, QString password,
                            QString organizationName);
    QCoro::Task<> recoverPassword(QString email);
    QCoro::Task<> updatePassword(QString password);
    QCoro::Task<> changePassword(QString currentPassword, QString newPassword);
    QCoro::Task<> logout();
    void enterGuest();
    // Stops following the service, disposes of it and lets go of every listener.
    void dispose();

private:
    std::unique_ptr<SessionService> m_service;
    QMetaObject::Connection m_subscription;
    bool m_disposed = false;
};
