/*
 * Registers the "simulator" and "products" routes, each with a factory that builds its screen
 * widget when the host asks for it. The products view gets a simulate callback that starts a
 * detached task; the task switches the host to the simulator on the chosen product, so the view
 * never waits on the switch. The simulator is built on the host's api with the route argument as
 * its opening product, and SimulatorPanel::setProduct is passed as the setter for later arguments.
 */
#include "features/products/products_routes.h"

#include "core/async/detached.h"
#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/products/presentation/credit_products_view.h"
#include "features/products/presentation/simulator_panel.h"

namespace {

// Opens the simulator on a product.
QCoro::Task<> openSimulatorOn(ScreenHostRef host, QString productId) {
    // The task may run after the host is gone, or for a user without access to the simulator; in
    // both cases it ends without switching.
    if (!host.mounted() || !host->canAccess(QStringLiteral("simulator"))) {
        co_return;
    }
    // The key "simulator" must stay equal to the key registered below, or the simulate button
    // selects a route that does not exist.
    co_await host->select(QStringLiteral("simulator"), productId);
}

} // namespace

void registerProductsRoutes(RouteRegistry& registry) {
    // The callback keeps a ScreenHostRef instead of the raw host, so openSimulatorOn can check
    // mounted() before touching it.
    const ScreenFactory productsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* view = new CreditProductsView(build.host, build.parent);
        const ScreenHostRef host(build.host);
        view->setSimulate([host](const QString& productId) {
            // The task is not awaited, so the products view returns from the click at once.
            detached(openSimulatorOn(host, productId), QStringLiteral("simulate product"));
        });
        return {view, {}};
    };
    const ScreenFactory simulatorScreen = [](const ScreenBuild& build) {
        // The argument opens the panel on a product; setProduct retargets the same panel when a
        // later argument arrives.
        return screenWithSetter(new SimulatorPanel(build.host.api(), build.argument, build.parent),
                                &SimulatorPanel::setProduct);
    };
    // The simulator is open to all four roles, while the products screen below is for "manager"
    // only.
    registry.add({.key = "simulator",
                  .title = "Simulador",
                  .destination = true,
                  .icon = 59631,
                  .menu = MenuEntry{.group = MenuGroup::start,
                                    .label = "Simulador",
                                    .icon = {0xE233, 0xE247},
                                    .order = 1,
                                    .setApart = true},
                  .grant = {GrantGroup::general},
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .screen = "simulator",
                  .create = simulatorScreen});
    registry.add({.key = "products",
                  .title = "Produtos",
                  .destination = true,
                  .icon = 61012,
                  .menu = MenuEntry{.group = MenuGroup::parameters,
                                    .label = "Produtos de crédito",
                                    .icon = {0xE179, 0xE18D}},
                  .grant = {GrantGroup::parameters},
                  .loadingText = "A carregar produtos de crédito…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .screen = "creditProducts",
                  .create = productsScreen});
}
