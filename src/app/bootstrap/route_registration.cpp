#include "app/bootstrap/route_registration.h"

#include "core/widgets/route_registry.h"
#include "features/credit/presentation/credit_routes.h"
#include "features/products/products_routes.h"
#include "features/workspace/presentation/placeholder_screens.h"
#include "features/workspace/presentation/workspace.h"

void registerRoutes() {
    RouteRegistry& registry = routeRegistry();
    if (!registry.empty()) {
        return;
    }
    // The placeholders first: a feature's registration takes the place of its placeholder lines.
    registerPlaceholderRoutes(registry);
    Workspace::registerRoutes(registry);
    registerCreditRoutes(registry);
    registerProductsRoutes(registry);
}
