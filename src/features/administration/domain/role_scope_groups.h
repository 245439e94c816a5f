#pragma once

#include "shell_model/domain/role_scope.h"

#include <QList>
#include <QString>
#include <QStringList>

class RouteRegistry;

// The route keys a manager can grant to a role, in the groups the role-scope card shows them:
// the dashboard's blocks, then the routes registered as grantable. This list is the card's whole
// vocabulary: a key outside it never gets a chip.
struct RoleScopeChip {
    QString key;
    QString label;
    bool operator==(const RoleScopeChip&) const = default;
};

struct RoleScopeGroup {
    QString title;
    QList<RoleScopeChip> chips;
    bool operator==(const RoleScopeGroup&) const = default;
};

// The program's 9 groups, 45 keys in all, in the order shown.
const QList<RoleScopeGroup>& roleScopeGroups();
// The groups of a registry's grantable routes after the dashboard's blocks; a group without a
// route is left out.
QList<RoleScopeGroup> roleScopeGroupsOf(const RouteRegistry& registry);

// The roles whose scope a manager edits, in the selector's order.
const QList<WorkspaceRole>& scopedRoles();

// The first scope of `role`; null when there is none.
const RoleScope* scopeOfRole(const QList<RoleScope>& scopes, WorkspaceRole role);

// Whether the edited keys differ, as a set, from the saved ones.
bool routeSetChanged(const QStringList& edited, const QStringList& saved);

// The edited keys with `key` added at the end or taken out. Keys without a chip stay as they are.
QStringList toggledRoute(QStringList edited, const QString& key, bool on);

// What the card says when the scopes could not be read: the back end without the function, or
// the failure's own text.
QString roleScopeFailureText(const QString& error, bool missing);
