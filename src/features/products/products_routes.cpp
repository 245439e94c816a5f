#include "features/products/products_routes.h"

#include "core/async/detached.h"
#include "kit/route_registry.h"
#include "kit/screen_host.h"
#include "features/products/presentation/credit_products_view.h"
#include "features/products/presentation/simulator_panel.h"

#include <QHash>
#include <QPointer>

namespace {

// The product a "Simular" asked the simulator to open on, per shell, until the simulator is
// built: the shell opens routes by key alone, so the argument waits here for the route's factory.
QHash<const ScreenHost*, QString>& simulatorArguments() {
    static QHash<const ScreenHost*, QString> arguments;
    return arguments;
}

// Opens the simulator on a product. The shell builds the simulator while it selects the route,
// and its factory takes the argument; one the simulator never took (the shell was busy, or the
// user stayed on unsaved settings) waits for the next opening.
QCoro::Task<> openSimulatorOn(ScreenHostRef host, QString productId) {
    if (!host.mounted() || !host->canAccess(QStringLiteral("simulator"))) {
        co_return;
    }
    simulatorArguments().insert(&*host, productId);
    co_await host->select(QStringLiteral("simulator"));
}

} // namespace

void registerProductsRoutes(RouteRegistry& registry) {
    const ScreenFactory productsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* view = new CreditProductsView(build.host, build.parent);
        const ScreenHostRef host(build.host);
        view->setSimulate([host](const QString& productId) {
            detached(openSimulatorOn(host, productId), QStringLiteral("simulate product"));
        });
        return {view, {}};
    };
    const ScreenFactory simulatorScreen = [](const ScreenBuild& build) {
        const QString argument =
            build.argument.isEmpty() ? simulatorArguments().take(&build.host) : build.argument;
        return screenWithSetter(new SimulatorPanel(build.host.api(), argument, build.parent),
                                &SimulatorPanel::setProduct);
    };
    registry.add({.key = "simulator",
                  .area = Area::simulator,
                  .title = "Simulador",
                  .section = 4,
                  .icon = 59631,
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .screen = "simulator",
                  .create = simulatorScreen});
    registry.add({.key = "products",
                  .area = Area::products,
                  .title = "Produtos",
                  .section = 8,
                  .icon = 61012,
                  .loadingText = "A carregar produtos de crédito…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .screen = "creditProducts",
                  .create = productsScreen});
}
