/*
 * Registers the four client routes, all built by one screen factory and told apart by their
 * argument. The factory takes the shared ClientsState from the host and creates a
 * RoutePageController for the argument's route. It hands both to a ClientsView, which then owns
 * the controller. A move to another category reuses the screen by giving the new route to that
 * controller instead of building a new screen.
 */
#include "features/clients/clients_routes.h"

#include "host/route_registry.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/clients_state.h"
#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/route_page_controller.h"

void registerClientsRoutes(RouteRegistry& registry) {
    // The remembered choices and the client actions outlive the screen while the user works
    // elsewhere: they are the shell's clients state. The screen reads its route's rows, 50 a
    // page, with the shell's search text; a move to another category hands it the new route.
    const ScreenFactory clientsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        // host is captured as a pointer, so the repository and the search text are fetched from it
        // at each call rather than once at build time.
        ScreenHost* host = &build.host;
        ClientsState& state = ClientsState::of(*host);
        auto* records = new RoutePageController([host]() -> Repository& { return host->api(); },
                                                build.argument,
                                                [host] { return host->searchText(); });
        auto* view = new ClientsView(*host, state, *state.clientActions(), *records, build.parent);
        // The view takes ownership, so the controller is deleted together with the screen.
        records->setParent(view);
        return {view,
                [records](const QString& route) {
                    // The route change is applied in place, keeping the same view.
                    records->setRoute(route);
                    return true;
                },
                reloadOf(records), searchOf(records)};
    };
    // All four entries share screen "clients" and this factory. The argument is the route the
    // controller starts on, and the grant index matches the menu order.
    registry.add({.key = "clients",
                  .title = "Clientes",
                  .destination = true,
                  .icon = 59158,
                  .menu = MenuEntry{.group = MenuGroup::clients,
                                    .label = "Indivíduos",
                                    .icon = {0xF5BE, 0xF5C8},
                                    .order = 0},
                  .grant = {GrantGroup::clients, 0},
                  .loadingText = "A carregar clientes…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "clients",
                  .create = clientsScreen});
    registry.add({.key = "businesses",
                  .title = "Empresas",
                  .destination = true,
                  .icon = 62642,
                  .menu = MenuEntry{.group = MenuGroup::clients,
                                    .label = "Empresas",
                                    .icon = {0xF205, 0xF205},
                                    .order = 1},
                  .grant = {GrantGroup::clients, 1},
                  .loadingText = "A carregar empresas…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "businesses",
                  .create = clientsScreen});
    registry.add({.key = "co-signers",
                  .title = "Co-assinantes",
                  .destination = true,
                  .icon = 59158,
                  .menu = MenuEntry{.group = MenuGroup::clients,
                                    .label = "Co-assinantes",
                                    .icon = {0xF5B9, 0xF5C3},
                                    .order = 3},
                  .grant = {GrantGroup::clients, 3},
                  .loadingText = "A carregar co-assinantes…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "co-signers",
                  .create = clientsScreen});
    // Unlike the other three, this entry is titled "Garantias" while its menu label is "Fiadores".
    // It is also open to the analyst and guarantor roles instead of operator.
    registry.add({.key = "client-guarantors",
                  .title = "Garantias",
                  .destination = true,
                  .icon = 59158,
                  .menu = MenuEntry{.group = MenuGroup::clients,
                                    .label = "Fiadores",
                                    .icon = {0xEAC9, 0xEAD2},
                                    .order = 2},
                  .grant = {GrantGroup::clients, 2},
                  .loadingText = "A carregar fiadores…",
                  .roles = {"manager", "analyst", "guarantor"},
                  .screen = "clients",
                  .argument = "client-guarantors",
                  .create = clientsScreen});
}
