#include "features/pending_writes/pending_writes_routes.h"

#include "host/route_registry.h"
#include "features/pending_writes/presentation/pending_writes_page.h"
#include "shell_model/application/workspace_host.h"

void registerPendingWritesRoutes(RouteRegistry& registry) {
    const ScreenFactory pendingPageScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new PendingWritesPage(WorkspaceHost::of(build), build.parent), {}};
    };
    registry.add({.key = "pending",
                  .title = "Pendências",
                  .destination = true,
                  .icon = 60558,
                  .loadingText = "A carregar operações pendentes…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::pending,
                  .searchField = false,
                  .screen = "pendingPage",
                  .create = pendingPageScreen});
}
