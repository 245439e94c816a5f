#include "features/administration/administration_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/administration/presentation/admin_view.h"

void registerAdministrationRoutes(RouteRegistry& registry) {
    const ScreenFactory administrationScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new AdminView(build.host, build.argument, build.parent),
                                &AdminView::setKind);
    };

    registry.add({.key = "admin-accounting",
                  .title = "Contabilidade",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "accounting",
                  .create = administrationScreen});
    registry.add({.key = "admin-sync",
                  .title = "Sincronização",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "sync",
                  .create = administrationScreen});
    registry.add({.key = "admin-aml",
                  .title = "Alertas AML",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "aml",
                  .create = administrationScreen});
    registry.add({.key = "admin-users",
                  .title = "Gerir utilizadores",
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "users",
                  .create = administrationScreen});
    registry.add({.key = "admin-backup",
                  .title = "Cópias de segurança",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "backup",
                  .create = administrationScreen});

    // Administration kinds the side bar does not list open their screen all the same.
    registry.addFamily(QStringLiteral("admin-"), [administrationScreen](const QString& key) {
        return RouteSpec{.key = key,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "administration",
                         .argument = key.mid(6),
                         .create = administrationScreen};
    });
}
