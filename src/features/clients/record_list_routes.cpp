/*
 * Registers the list routes that have no screen of their own and builds the one screen they share.
 * Every registered entry uses the "records" screen with its own key as argument and
 * recordListScreen as factory; the entries differ in title, icon, lights, grant, loading text and
 * roles. recordListScreen makes a page controller for the route and a GenericRecordsView over it,
 * then hands back the view with hooks that move, reload and search that same controller. Keys not
 * registered here reach the same screen through the fallback.
 */
#include "features/clients/record_list_routes.h"

#include "features/clients/presentation/generic_records_view.h"
#include "host/route_registry.h"
#include "host/screen_host.h"
#include "shell_model/application/route_page_controller.h"

// The controller reads host->api() and host->searchText() through lambdas each time it calls them,
// so it uses whatever repository and search text the host has at that moment.
ScreenInstance recordListScreen(const ScreenBuild& build) {
    ScreenHost* host = &build.host;
    // An empty argument lists the build's own route; otherwise the argument names the resource, as
    // every spec below sets it to its key.
    const QString route = build.argument.isEmpty() ? build.route : build.argument;
    auto* records = new RoutePageController([host]() -> Repository& { return host->api(); },
                                            route, [host] { return host->searchText(); });
    auto* view = new GenericRecordsView(*records, host->session().workspaceRole(), build.parent);
    // The view cannot own the controller before it exists, so the controller is parented
    // afterwards; from then on Qt deletes it with the view.
    records->setParent(view);
    // The shell's row handler is read once, when the screen is built; with none registered, the
    // menu entries other than "details" and "copy" do nothing.
    view->setRowActionHandler(recordRowActions(host->context()));
    // The busy check goes through a ScreenHostRef and asks mounted() first, so once the host is
    // gone it answers false instead of calling busy().
    view->setBusyCheck([ref = ScreenHostRef(*host)] { return ref.mounted() && ref->busy(); });
    // The screen instance: the view, a route-change callback that points the same controller at
    // the new route and always returns true, and the controller's reload and search hooks.
    return {view,
            [records](const QString& argument) {
                records->setRoute(argument);
                return true;
            },
            reloadOf(records), searchOf(records)};
}

// Only the keys added here carry a menu entry's fields; "notifications" sets a loading text but no
// title, icon, roles or destination flag.
void registerRecordListRoutes(RouteRegistry& registry) {
    // One factory value, shared by every spec and by the fallback.
    const ScreenFactory recordsScreen = &recordListScreen;

    registry.add({.key = "users",
                  .title = "Utilizadores",
                  .destination = true,
                  .icon = 62812,
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "users",
                  .create = recordsScreen});
    // Unlike the other entries, requests sets secondIconFont and gives no loading text.
    registry.add({.key = "requests",
                  .title = "Pedidos",
                  .destination = true,
                  .icon = 62329,
                  .secondIconFont = true,
                  .lights = MenuGroup::creditStages,
                  .roles = {"manager", "analyst", "operator"},
                  .screen = "records",
                  .argument = "requests",
                  .create = recordsScreen});
    registry.add({.key = "payments",
                  .title = "Pagamentos",
                  .destination = true,
                  .icon = 59591,
                  .lights = "collections",
                  .loadingText = "A carregar pagamentos…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "payments",
                  .create = recordsScreen});
    registry.add({.key = "receipts",
                  .title = "Recibos",
                  .destination = true,
                  .icon = 61275,
                  .lights = "collections",
                  .loadingText = "A carregar recibos…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "receipts",
                  .create = recordsScreen});
    registry.add({.key = "payment-reversals",
                  .title = "Estornos",
                  .destination = true,
                  .icon = 59303,
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "payment-reversals",
                  .create = recordsScreen});
    // The aml-alerts and field-visits entries both light "risk-scores" and carry a
    // GrantGroup::risk grant, with the values 2 and 1.
    registry.add({.key = "aml-alerts",
                  .title = "Compliance AML",
                  .destination = true,
                  .icon = 59928,
                  .lights = "risk-scores",
                  .grant = {GrantGroup::risk, 2},
                  .loadingText = "A carregar alertas de compliance…",
                  .roles = {"manager", "analyst"},
                  .screen = "records",
                  .argument = "aml-alerts",
                  .create = recordsScreen});
    registry.add({.key = "field-visits",
                  .title = "Visitas de campo",
                  .destination = true,
                  .icon = 59421,
                  .lights = "risk-scores",
                  .grant = {GrantGroup::risk, 1},
                  .loadingText = "A carregar visitas de campo…",
                  .roles = {"manager", "analyst"},
                  .screen = "records",
                  .argument = "field-visits",
                  .create = recordsScreen});
    registry.add({.key = "documents",
                  .title = "Documentos",
                  .destination = true,
                  .icon = 59575,
                  .lights = "risk-scores",
                  .loadingText = "A carregar documentos…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .screen = "records",
                  .argument = "documents",
                  .create = recordsScreen});
    // The finance entries from accounts to account-transfers all light MenuGroup::finance;
    // cash-entries, reconciliations and account-transfers also share icon 59208.
    registry.add({.key = "accounts",
                  .title = "Contas",
                  .destination = true,
                  .icon = 59323,
                  .lights = MenuGroup::finance,
                  .loadingText = "A carregar contas financeiras…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "accounts",
                  .create = recordsScreen});
    registry.add({.key = "cash-entries",
                  .title = "Tesouraria",
                  .destination = true,
                  .icon = 59208,
                  .lights = MenuGroup::finance,
                  .loadingText = "A carregar movimentos de tesouraria…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "cash-entries",
                  .create = recordsScreen});
    registry.add({.key = "journal",
                  .title = "Contabilidade",
                  .destination = true,
                  .icon = 63652,
                  .lights = MenuGroup::finance,
                  .loadingText = "A carregar lançamentos contabilísticos…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "journal",
                  .create = recordsScreen});
    registry.add({.key = "reconciliations",
                  .title = "Reconciliações",
                  .destination = true,
                  .icon = 59208,
                  .lights = MenuGroup::finance,
                  .loadingText = "A carregar reconciliações…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "reconciliations",
                  .create = recordsScreen});
    registry.add({.key = "account-transfers",
                  .title = "Transferências",
                  .destination = true,
                  .icon = 59208,
                  .lights = MenuGroup::finance,
                  .loadingText = "A carregar transferências…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "account-transfers",
                  .create = recordsScreen});
    registry.add({.key = "branches",
                  .title = "Agências",
                  .destination = true,
                  .icon = 62642,
                  .loadingText = "A carregar agências…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "branches",
                  .create = recordsScreen});
    registry.add({.key = "roles",
                  .title = "Perfis",
                  .destination = true,
                  .icon = 59928,
                  .loadingText = "A carregar perfis e permissões…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "roles",
                  .create = recordsScreen});
    registry.add({.key = "sync-operations",
                  .title = "Sincronização",
                  .destination = true,
                  .icon = 59541,
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "sync-operations",
                  .create = recordsScreen});
    registry.add({.key = "backup-archives",
                  .title = "Backups",
                  .destination = true,
                  .icon = 61503,
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "backup-archives",
                  .create = recordsScreen});
    registry.add({.key = "retention-policies",
                  .title = "Retenção",
                  .destination = true,
                  .icon = 59213,
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "retention-policies",
                  .create = recordsScreen});
    // Reachable by its key through the same records screen, with only a loading text set.
    registry.add({.key = "notifications",
                  .loadingText = "A carregar notificações…",
                  .screen = "records",
                  .argument = "notifications",
                  .create = recordsScreen});
    // Every other key is a list of the back end's records.
    registry.setFallback([recordsScreen](const QString& key) {
        // The spec of an unregistered key carries just the key, the screen, the same key as
        // argument and the factory, so a key k opens the list of resource k.
        return RouteSpec{.key = key, .screen = "records", .argument = key, .create = recordsScreen};
    });
}
