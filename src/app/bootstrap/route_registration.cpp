#include "app/bootstrap/route_registration.h"

#include "core/widgets/route_registry.h"
#include "features/credit/presentation/credit_routes.h"
#include "features/workspace/presentation/placeholder_screens.h"
#include "features/workspace/presentation/workspace.h"

void registerRoutes() {
    RouteRegistry& registry = routeRegistry();
    if (!registry.empty()) {
        return;
    }
    Workspace::registerRoutes(registry);
    registerCreditRoutes(registry);
    registerPlaceholderRoutes(registry);
}
