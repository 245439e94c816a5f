/*
 * Wraps the "/role-scopes" endpoint. list reads all scopes, forRole picks one role's routes and
 * turns every read failure into nothing, and save and reset write to the role's own path. The
 * helpers take the repository pointer rather than the commands object, so a returned task depends
 * only on the repository.
 */
#include "shell_model/application/role_scope_commands.h"

#include "core/domain/reply_shape.h"
#include "core/domain/url_encoding.h"

namespace {

const QString kScopesPath = QStringLiteral("/role-scopes");

QCoro::Task<QList<RoleScope>> listScopes(Repository* repository) {
    const Json reply = co_await repository->get(kScopesPath);
    QList<RoleScope> scopes;
    for (const Json& item : recordsOf(reply)) {
        scopes.append(RoleScope::fromJson(item));
    }
    co_return scopes;
}

QCoro::Task<std::optional<QStringList>> scopeOf(Repository* repository, WorkspaceRole role) {
    if (role == WorkspaceRole::manager) {
        co_return std::nullopt;
    }
    QList<RoleScope> scopes;
    try {
        scopes = co_await listScopes(repository);
    } catch (...) {
        // Without a readable scope the role's defaults apply; the shell opens regardless.
        co_return std::nullopt;
    }
    // Scopes are checked in reply order, so when two scopes name the same role, the first one's
    // routes are used.
    for (const RoleScope& scope : scopes) {
        // A scope whose role text names no known role reads as `none`; it belongs to nobody.
        if (scope.role == role && scope.role != WorkspaceRole::none) {
            co_return scope.routes;
        }
    }
    co_return std::nullopt;
}

QCoro::Task<> writeScope(Repository* repository, QString method, QString path, Json body) {
    co_await repository->write(std::move(method), std::move(path), std::move(body));
}

} // namespace

QString RoleScopeCommands::scopePath(WorkspaceRole role) {
    return kScopesPath + QLatin1Char('/') + encodePathSegment(workspaceRoleName(role));
}

QCoro::Task<QList<RoleScope>> RoleScopeCommands::list() const {
    return listScopes(m_repository);
}

QCoro::Task<std::optional<QStringList>> RoleScopeCommands::forRole(WorkspaceRole role) const {
    return scopeOf(m_repository, role);
}

QCoro::Task<> RoleScopeCommands::save(WorkspaceRole role, QStringList routes) const {
    Json keys = Json::array();
    // Repeats are dropped and the first occurrence is kept, so ["a","b","a"] is sent as ["a","b"].
    routes.removeDuplicates();
    for (const QString& key : std::as_const(routes)) {
        keys.push_back(ss(key));
    }
    return writeScope(m_repository, QStringLiteral("PUT"), scopePath(role),
                      Json{{"routes", std::move(keys)}});
}

QCoro::Task<> RoleScopeCommands::reset(WorkspaceRole role) const {
    // The body is an empty object; the path alone names the role whose scope is removed.
    return writeScope(m_repository, QStringLiteral("DELETE"), scopePath(role), Json::object());
}
