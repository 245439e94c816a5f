#include "features/clients/clients_routes.h"

#include "host/route_registry.h"
#include "features/clients/presentation/client_actions.h"
#include "features/clients/presentation/clients_view.h"
#include "shell_model/application/workspace_host.h"

void registerClientsRoutes(RouteRegistry& registry) {
    // The shell keeps the screen's remembered choices and the client actions, which outlive the
    // screen while the user works elsewhere.
    const ScreenFactory clientsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        WorkspaceHost& host = WorkspaceHost::of(build);
        auto& choices = dynamic_cast<ClientChoices&>(build.host);
        return {new ClientsView(host, choices, *choices.clientActions(), build.parent), {}};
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
