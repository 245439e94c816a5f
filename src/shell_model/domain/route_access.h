#pragma once

#include "session/domain/workspace_role.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// A right to one dashboard block: "home:<block>" and the label under which managers grant it.
struct DashboardRight {
    QString key;
    QString label;
};

// The 19 dashboard rights, in the order the route-scope editor offers them.
const QList<DashboardRight>& dashboardRights();

// Which route keys a user may open: the back end's route scope of a non-manager role once it was
// read, else the role's built-in set; a manager also passes every "home:" key. Built anew for
// every test of a key; it holds nothing but the role and the scope.
class RouteAccess {
public:
    explicit RouteAccess(WorkspaceRole role, std::optional<QStringList> scope = std::nullopt);

    WorkspaceRole role() const { return m_role; }
    const std::optional<QSet<QString>>& scope() const { return m_scope; }

    // The set in force: the scope for a non-manager that has one, the role's defaults otherwise.
    // A manager's scope is never consulted.
    const QSet<QString>& routes() const;
    bool allows(const QString& key) const;

    // The built-in set of a role; `none` shares the operator's.
    static const QSet<QString>& defaultRoutes(WorkspaceRole role);

private:
    WorkspaceRole m_role;
    std::optional<QSet<QString>> m_scope;
};
