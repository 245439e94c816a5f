#pragma once

#include "core/domain/json.h"
#include "session/domain/workspace_role.h"

#include <QStringList>

// One role's route scope as the back end keeps it. The key lists are sets that keep the order
// the back end sent.
struct RoleScope {
    WorkspaceRole role = WorkspaceRole::none;
    // The keys the role may open.
    QStringList routes;
    // The keys a manager may grant to the role.
    QStringList grantable;
    // True once a manager has defined the role's scope; false while it uses the defaults.
    bool custom = false;

    // {"role", "routes", "grantable", "custom"}: list elements that are not texts count by their
    // text form, a missing list is empty, and "custom" counts only when it is exactly true.
    static RoleScope fromJson(const Json& map);

    bool operator==(const RoleScope&) const = default;
};

// The keys of a JSON list as an ordered set: repeats and empty texts (nulls) dropped.
QStringList routeKeySet(const Json& list);
