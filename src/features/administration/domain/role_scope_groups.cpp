/*
 * Builds the role-scope card's vocabulary of grantable keys and the helpers that edit one role's
 * set of granted keys. roleScopeGroupsOf lays out two dashboard groups from the shell's list of
 * rights, then walks the fixed title table and, for each group, collects the registry's routes of
 * that group sorted by grant order with the registration index breaking ties. roleScopeGroups
 * builds that list once from the program's registry and keeps it for the program's life. The edit
 * helpers treat key lists as sets: toggledRoute never appends a key already present, and
 * routeSetChanged compares membership rather than order.
 */
#include "features/administration/domain/role_scope_groups.h"

#include "host/route_registry.h"
#include "shell_model/domain/route_access.h"

#include <algorithm>

namespace {

// The card's title of each group of grantable routes, in the card's order.
const QList<std::pair<GrantGroup, QString>>& grantGroupTitles() {
    // The order of this table is the order of the groups after the two dashboard groups; a group
    // value absent here never reaches the card, whatever routes carry it.
    static const QList<std::pair<GrantGroup, QString>> titles{
        {GrantGroup::general, QStringLiteral("Geral")},
        {GrantGroup::portfolio, QStringLiteral("Carteira e cobranças")},
        {GrantGroup::creditStages, QStringLiteral("Etapas do crédito")},
        {GrantGroup::clients, QStringLiteral("Clientes")},
        {GrantGroup::reports, QStringLiteral("Relatórios")},
        {GrantGroup::risk, QStringLiteral("Risco e controlo")},
        {GrantGroup::parameters, QStringLiteral("Parametrização")},
    };
    return titles;
}

} // namespace

QList<RoleScopeGroup> roleScopeGroupsOf(const RouteRegistry& registry) {
    // The dashboard's blocks come from the shell's list of rights: its first nine are the
    // indicators, the other ten the panels.
    const auto blocks = [](qsizetype from, qsizetype count) {
        QList<RoleScopeChip> chips;
        for (const DashboardRight& right : dashboardRights().mid(from, count)) {
            chips.append({right.key, right.label});
        }
        return chips;
    };
    QList<RoleScopeGroup> groups{
        {QStringLiteral("Início: indicadores"), blocks(0, 9)},
        {QStringLiteral("Início: painéis"), blocks(9, -1)},
    };
    // The routes follow in their groups, by their place there and then in registration order;
    // a chip reads as the route's side-bar entry, or as its title when the side bar lists none.
    for (const auto& [group, title] : grantGroupTitles()) {
        const QList<RouteSpec>& routes = registry.routes();
        QList<qsizetype> granted;
        // Indices are collected rather than specs so the sort can fall back on registration order:
        // orders 2 at index 5, 1 at index 7 and 2 at index 3 compare as (1,7) < (2,3) < (2,5),
        // giving 7, 3, 5.
        for (qsizetype i = 0; i < routes.size(); ++i) {
            if (routes.at(i).grant.group == group) {
                granted.append(i);
            }
        }
        std::sort(granted.begin(), granted.end(), [&routes](qsizetype a, qsizetype b) {
            return std::pair(routes.at(a).grant.order, a) < std::pair(routes.at(b).grant.order, b);
        });
        QList<RoleScopeChip> chips;
        for (const qsizetype i : granted) {
            const RouteSpec& spec = routes.at(i);
            chips.append({spec.key, spec.menu ? spec.menu->label : spec.title});
        }
        // A group with no route in this registry adds no empty card section.
        if (!chips.isEmpty()) {
            groups.append({title, chips});
        }
    }
    return groups;
}

const QList<RoleScopeGroup>& roleScopeGroups() {
    // Built on the first call from the program's registry; routes registered after that call are
    // not seen.
    static const QList<RoleScopeGroup> groups = roleScopeGroupsOf(routeRegistry());
    return groups;
}

const QList<WorkspaceRole>& scopedRoles() {
    static const QList<WorkspaceRole> roles{WorkspaceRole::operator_, WorkspaceRole::analyst,
                                            WorkspaceRole::guarantor};
    return roles;
}

const RoleScope* scopeOfRole(const QList<RoleScope>& scopes, WorkspaceRole role) {
    const auto found = std::find_if(scopes.begin(), scopes.end(),
                                    [role](const RoleScope& scope) { return scope.role == role; });
    // When a role repeats in `scopes`, the first match is the one returned.
    return found == scopes.end() ? nullptr : &*found;
}

bool routeSetChanged(const QStringList& edited, const QStringList& saved) {
    // Different lengths already mean a change; with equal lengths, a change is a saved key absent
    // from the edited list, so ["b","a"] against ["a","b"] is unchanged while ["a","c"] is
    // changed.
    if (edited.size() != saved.size()) {
        return true;
    }
    return std::any_of(saved.begin(), saved.end(),
                       [&edited](const QString& key) { return !edited.contains(key); });
}

// The list arrives by value, so the caller's copy is untouched; adding keeps the existing order,
// and removal drops every copy of the key.
QStringList toggledRoute(QStringList edited, const QString& key, bool on) {
    if (on) {
        if (!edited.contains(key)) {
            edited.append(key);
        }
    } else {
        edited.removeAll(key);
    }
    return edited;
}

QString roleScopeFailureText(const QString& error, bool missing) {
    // A missing function wins over whatever error text came with the failure.
    if (missing) {
        return QStringLiteral(
            "O servidor ainda não tem esta funcionalidade. Publique a versão nova do backend.");
    }
    return error;
}
