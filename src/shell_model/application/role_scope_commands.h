#pragma once

#include "data/api/repository.h"
#include "shell_model/domain/role_scope.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>

#include <optional>

// The back-end calls on route scopes ("/role-scopes"). It holds only the repository, which must
// outlive the calls; the tasks keep no reference to the commands object itself, so a temporary
// RoleScopeCommands(repository).list() is safe to await later.
class RoleScopeCommands {
public:
    explicit RoleScopeCommands(Repository& repository) : m_repository(&repository) {}

    // GET "/role-scopes": the scopes in reply order. Fails with the read's failure, or with a
    // FormatError when the reply is not a list of objects.
    QCoro::Task<QList<RoleScope>> list() const;
    // The routes of the first scope of `role`; nothing for a manager (without a request), when no
    // scope matches or when anything about the read fails, so that the defaults stay in force.
    // A scope of an unknown role matches no one, not even a user without a role.
    QCoro::Task<std::optional<QStringList>> forRole(WorkspaceRole role) const;
    // PUT "/role-scopes/<role name>" {"routes": [...]}, in the given order without repeats.
    QCoro::Task<> save(WorkspaceRole role, QStringList routes) const;
    // DELETE "/role-scopes/<role name>" with {}: the role sees its default menus again.
    QCoro::Task<> reset(WorkspaceRole role) const;

    // "/role-scopes/<role name>"
    static QString scopePath(WorkspaceRole role);

private:
    Repository* m_repository;
};
