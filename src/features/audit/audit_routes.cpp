/*
 * Registers the "audit" route. It is a manager-only destination under the logs menu group, with
 * its own data and no search field. Its factory builds an AuditLogsView on the host's API, under
 * the parent the shell supplies.
 */
#include "features/audit/audit_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/audit/presentation/audit_logs_view.h"

void registerAuditRoutes(RouteRegistry& registry) {
    const ScreenFactory auditLogScreen = [](const ScreenBuild& build) -> ScreenInstance {
        // The view gets its parent from the build, so the shell's widget tree owns it. The second
        // member of the instance is left empty.
        return {new AuditLogsView(build.host.api(), build.parent), {}};
    };
    registry.add({.key = "audit",
                  .title = "Auditoria",
                  .destination = true,
                  .icon = 59420,
                  .menu = MenuEntry{.group = MenuGroup::logs,
                                    .label = "Auditoria",
                                    .icon = {0xF3AF, 0xF3AF}},
                  .grant = {GrantGroup::risk, 3},
                  .loadingText = "A carregar eventos de auditoria…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "auditLog",
                  .create = auditLogScreen});
}
