#include "features/dashboard/dashboard_routes.h"

#include "core/async/detached.h"
#include "host/route_registry.h"
#include "features/dashboard/presentation/dashboard_view.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/application/workspace_host.h"

void registerDashboardRoutes(RouteRegistry& registry) {
    const ScreenFactory dashboardScreen = [](const ScreenBuild& build) -> ScreenInstance {
        WorkspaceHost& host = WorkspaceHost::of(build);
        WorkspaceController& controller = host.controller();
        auto* view = new DashboardView(
            host.session(), controller.metrics(), controller.dashboardRange(),
            [&host](DashboardPeriod period) {
                host.controller().setDashboardRange(std::move(period));
                detached(host.load(), QStringLiteral("dashboard period"));
            },
            [&host](const QString& key) { return host.canAccess(key); },
            [&host](const QString& key) {
                detached(host.select(key), QStringLiteral("route change"));
            },
            build.parent);
        // The screen stays; a new reply or period from the shell updates it in place.
        QObject::connect(&controller.routeChanges(), &Notifier::changed, view, [view, &controller] {
            // While a reload empties the figures the shell shows its loading
            // state; the screen keeps what it showed until the reply.
            const bool waiting = controller.loading() && controller.metrics().empty();
            if (controller.route() == QLatin1String("dashboard") && !waiting &&
                (controller.metrics() != view->metrics() ||
                 !(controller.dashboardRange() == view->dashboardRange()))) {
                view->setData(controller.metrics(), controller.dashboardRange());
            } else {
                view->followAccess();
            }
        });
        return {view, {}};
    };
    registry.add({.key = "dashboard",
                  .title = "Início",
                  .destination = true,
                  .icon = 62022,
                  .menu = MenuEntry{.group = MenuGroup::start,
                                    .label = "Início",
                                    .icon = {0xF481, 0xF488}},
                  .loadingText = "A carregar o painel…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::metrics,
                  .endpoint = [](const QString& period) { return "/dashboard?" + period; },
                  .searchField = false,
                  .shellFailure = true,
                  .screen = "dashboard",
                  .create = dashboardScreen});
}
