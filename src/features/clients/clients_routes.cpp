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
        ScreenHost* host = &build.host;
        ClientsState& state = ClientsState::of(*host);
        auto* records = new RoutePageController([host]() -> Repository& { return host->api(); },
                                                build.argument,
                                                [host] { return host->searchText(); });
        auto* view = new ClientsView(*host, state, *state.clientActions(), *records, build.parent);
        records->setParent(view);
        return {view,
                [records](const QString& route) {
                    records->setRoute(route);
                    return true;
                },
                reloadOf(records), searchOf(records)};
    };
    registry.add({.key = "clients",
                  .area = Area::clients,
                  .title = "Clientes",
                  .section = 5,
                  .icon = 59158,
                  .loadingText = "A carregar clientes…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "clients",
                  .create = clientsScreen});
    registry.add({.key = "businesses",
                  .area = Area::clients,
                  .title = "Empresas",
                  .section = 6,
                  .icon = 62642,
                  .loadingText = "A carregar empresas…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "businesses",
                  .create = clientsScreen});
    registry.add({.key = "co-signers",
                  .area = Area::clients,
                  .title = "Co-assinantes",
                  .section = 7,
                  .icon = 59158,
                  .loadingText = "A carregar co-assinantes…",
                  .roles = {"manager", "operator"},
                  .screen = "clients",
                  .argument = "co-signers",
                  .create = clientsScreen});
    registry.add({.key = "client-guarantors",
                  .area = Area::clients,
                  .title = "Garantias",
                  .section = 26,
                  .icon = 59158,
                  .loadingText = "A carregar fiadores…",
                  .roles = {"manager", "analyst", "guarantor"},
                  .screen = "clients",
                  .argument = "client-guarantors",
                  .create = clientsScreen});
}
