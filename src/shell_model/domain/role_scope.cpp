#include "shell_model/domain/role_scope.h"

QStringList routeKeySet(const Json& list) {
    QStringList keys;
    if (!list.is_array()) {
        return keys;
    }
    for (const Json& item : list) {
        const QString key = textForm(item);
        // An empty key names no screen; letting one in would only open a blank route.
        if (!key.isEmpty() && !keys.contains(key)) {
            keys.append(key);
        }
    }
    return keys;
}

RoleScope RoleScope::fromJson(const Json& map) {
    RoleScope scope;
    scope.role = parseWorkspaceRole(member(map, "role"));
    scope.routes = routeKeySet(member(map, "routes"));
    scope.grantable = routeKeySet(member(map, "grantable"));
    const Json& custom = member(map, "custom");
    scope.custom = custom.is_boolean() && custom.get<bool>();
    return scope;
}
