/*
 * Registers the administration screens with the route registry: five side-bar entries for
 * managers, plus a family rule for any other key starting with "admin-". Every route shares one
 * factory. That factory builds an AdminView from the build's host, argument and parent, and hands
 * it to screenWithSetter together with the setKind member. The route's argument, not its key,
 * tells the shared "administration" screen which kind to show.
 */
#include "features/administration/administration_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/administration/presentation/admin_view.h"

void registerAdministrationRoutes(RouteRegistry& registry) {
    // Captured by copy in the family rule below, so fixed and derived routes build their screens
    // the same way.
    const ScreenFactory administrationScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new AdminView(build.host, build.argument, build.parent),
                                &AdminView::setKind);
    };

    // Each fixed key is "admin-" followed by its argument, so the family rule would derive the
    // same argument from that key.
    registry.add({.key = "admin-accounting",
                  .title = "Contabilidade",
                  .menu = MenuEntry{.group = MenuGroup::administration,
                                    .label = "Contabilidade",
                                    .icon = {0xE467, 0xE473}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "accounting",
                  .create = administrationScreen});
    // Same shape as the accounting route; only the key, labels, icon and argument differ.
    registry.add({.key = "admin-sync",
                  .title = "Sincronização",
                  .menu = MenuEntry{.group = MenuGroup::administration,
                                    .label = "Sincronização",
                                    .icon = {0xF191, 0xF191}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "sync",
                  .create = administrationScreen});
    registry.add({.key = "admin-aml",
                  .title = "Alertas AML",
                  .menu = MenuEntry{.group = MenuGroup::administration,
                                    .label = "Alertas AML",
                                    .icon = {0xF6BF, 0xF6C8}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "aml",
                  .create = administrationScreen});
    // Only the users route sets a loading text; the other routes leave that field at its default.
    registry.add({.key = "admin-users",
                  .title = "Gerir utilizadores",
                  .menu = MenuEntry{.group = MenuGroup::administration,
                                    .label = "Gerir utilizadores",
                                    .icon = {0xE908, 0xE91A}},
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "users",
                  .create = administrationScreen});
    registry.add({.key = "admin-backup",
                  .title = "Cópias de segurança",
                  .menu = MenuEntry{.group = MenuGroup::administration,
                                    .label = "Cópias de segurança",
                                    .icon = {0xE38E, 0xE3A3}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "backup",
                  .create = administrationScreen});

    // Administration kinds the side bar does not list open their screen all the same.
    registry.addFamily(QStringLiteral("admin-"), [administrationScreen](const QString& key) {
        // key.mid(6) drops the six characters of "admin-": key "admin-reports" gives argument
        // "reports". These specs set no title, menu or roles, so those fields keep their defaults.
        return RouteSpec{.key = key,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "administration",
                         .argument = key.mid(6),
                         .create = administrationScreen};
    });
}
