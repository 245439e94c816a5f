#pragma once

#include "data/api/repository.h"
#include "core/async/notifier.h"
#include "core/domain/json.h"
#include "session/domain/workspace_role.h"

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
// listen to. It owns the session service, whose changes reach this notifier's listeners at once;
// the account operations are the service's own (`service().login(...)`).
class AppSession final : public WorkspaceSession {
public:
    explicit AppSession(std::unique_ptr<SessionService> service, QObject* parent = nullptr);
    ~AppSession() override;

    SessionService& service() const { return *m_service; }
    // The active repository: the guest's while in guest mode, else the signed-in one.
    Repository& api() const override;
    const std::optional<Json>& profile() const override;
    // Stops following the service, disposes of it and lets go of every listener.
    void dispose();

private:
    std::unique_ptr<SessionService> m_service;
    QMetaObject::Connection m_subscription;
    bool m_disposed = false;
};
