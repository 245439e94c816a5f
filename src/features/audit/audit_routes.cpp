#include "features/audit/audit_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/audit/presentation/audit_logs_view.h"

void registerAuditRoutes(RouteRegistry& registry) {
    const ScreenFactory auditLogScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new AuditLogsView(build.host.api(), build.parent), {}};
    };
    registry.add({.key = "audit",
                  .area = Area::audit,
                  .title = "Auditoria",
                  .section = 2,
                  .icon = 59420,
                  .loadingText = "A carregar eventos de auditoria…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "auditLog",
                  .create = auditLogScreen});
}
