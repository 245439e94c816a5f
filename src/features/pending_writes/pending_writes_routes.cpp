/*
 * Registers the "pending" route so the shell can open the pending-writes page for managers,
 * analysts, guarantors and operators. Each build creates a new page on the host and parent it is
 * given.
 */
#include "features/pending_writes/pending_writes_routes.h"

#include "host/route_registry.h"
#include "features/pending_writes/presentation/pending_writes_page.h"
#include "host/screen_host.h"

void registerPendingWritesRoutes(RouteRegistry& registry) {
    // The page shows the pending writes the shell reads with every load and poll.
    const ScreenFactory pendingPageScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new PendingWritesPage(build.host, build.parent), {}};
    };
    registry.add({.key = "pending",
                  .title = "Pendências",
                  .destination = true,
                  .icon = 60558,
                  .loadingText = "A carregar operações pendentes…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::screen,
                  .searchField = false,
                  .screen = "pendingPage",
                  .create = pendingPageScreen});
}
