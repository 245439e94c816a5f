// The page of the current route: the loading text stands in for the screen while nothing is
// shown yet, and a screen is kept across the routes that share it. Which screen a route shows is
// the route registry's answer; the shell's own pages register here.

#include "core/async/detached.h"
#include "host/route_registry.h"
#include "features/clients/presentation/generic_records_view.h"
#include "shell_model/application/workspace_controller.h"
#include "shell_model/domain/workspace_sections.h"
#include "features/workspace/presentation/workspace.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

// Picks one of three pages for the current route: the loading text, the failure text with a retry
// button, or the route's screen. The data test gets only whether the rows, metrics and pending
// writes are empty.
void Workspace::updatePage() {
    const WorkspaceController& c = *m_controller;
    const QString current = c.route();
    const bool hasData =
        routeHasData(current, c.rows().isEmpty(), c.metrics().empty(), c.pending().isEmpty());
    if (routeShowsLoadingState(current, c.loading(), hasData)) {
        // The current screen stays in the stack while the loading text is in front, so it is not
        // rebuilt when loading ends.
        m_loadingText->setText(loadingMessageForRoute(current));
        m_content->setCurrentWidget(m_loadingState);
        return;
    }
    // A key that was never registered resolves through the fallback set at the end of
    // registerRoutes.
    const RouteSpec spec = routeRegistry().resolve(current);
    // The argument of the selection that led here while its route stays; the registered one
    // otherwise.
    const QString argument = m_selected.route == current && !m_selected.argument.isEmpty()
                                 ? m_selected.argument
                                 : spec.argument;
    // The lists show their own failure (keeping the rows they have); the pages of figures read
    // through the controller show it here rather than an empty screen.
    if (spec.shellFailure && !hasData && c.error()) {
        m_failureText->setText(*c.error());
        // Retry is disabled while a load is running.
        m_retry->setEnabled(!c.loading());
        m_content->setCurrentWidget(m_failureState);
        return;
    }
    // The screen is kept when its id is the same and either the argument is the same, the screen
    // gave no setArgument, or setArgument accepts the new argument. A false answer from
    // setArgument rebuilds the screen. For example, "payments" and "receipts" share the screen
    // "records", so moving between them keeps the view when it has no setArgument.
    const bool keep = m_screen && m_screenId == spec.screen &&
                      (argument == m_screenArgument || !m_setArgument || m_setArgument(argument));
    if (keep) {
        m_screenArgument = argument;
    } else {
        ScreenInstance built;
        // A spec without a factory, or a factory that returns no widget, gets a generic records
        // view.
        if (spec.create) {
            built = spec.create(ScreenBuild{*this, current, argument, m_content});
        }
        if (!built.widget) {
            built.widget =
                new GenericRecordsView(*m_controller, m_session.workspaceRole(), m_content);
        }
        if (m_screen) {
            m_content->removeWidget(m_screen);
            // deleteLater defers the deletion to the event loop, so code still running on the old
            // screen's call stack does not meet a deleted object.
            m_screen->deleteLater();
        }
        m_screen = built.widget;
        // The hooks are replaced together with the widget, so they always belong to the screen on
        // show.
        m_setArgument = std::move(built.setArgument);
        m_mayLeave = std::move(built.mayLeave);
        m_screenId = spec.screen;
        m_screenArgument = argument;
        m_content->addWidget(m_screen);
        // Runs only when a new screen joins the stack.
        orderFocusChain();
    }
    m_content->setCurrentWidget(m_screen);
}

void Workspace::registerRoutes(RouteRegistry& registry) {
    // The record lists are built by the shell alone.
    const auto shellOf = [](const ScreenBuild& build) -> Workspace& {
        // The cast of a reference throws std::bad_cast for any host that is not a Workspace.
        return dynamic_cast<Workspace&>(build.host);
    };
    // Builds a generic records view over the shell's controller, with row actions passed to the
    // shell's handleRowAction. The argument is not used here, because the view reads the
    // controller.
    const ScreenFactory recordsScreen = [shellOf](const ScreenBuild& build) -> ScreenInstance {
        Workspace& shell = shellOf(build);
        auto* view = new GenericRecordsView(*shell.m_controller, shell.m_session.workspaceRole(),
                                            build.parent);
        view->setRowActionHandler([&shell](const QString& action, const Json& row) {
            shell.handleRowAction(action, row);
        });
        return {view, {}};
    };

    // Every list below registers its own key as its argument and the same screen id "records". A
    // move between two of them therefore follows the keep rule in updatePage instead of always
    // rebuilding.
    registry.add({.key = "users",
                  .title = "Utilizadores",
                  .destination = true,
                  .icon = 62812,
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .screen = "records",
                  .argument = "users",
                  .create = recordsScreen});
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
    // Registered without title, icon or roles, only for its loading text and its screen.
    registry.add({.key = "notifications",
                  .loadingText = "A carregar notificações…",
                  .screen = "records",
                  .argument = "notifications",
                  .create = recordsScreen});
    // Every other key is a list of the back end's records.
    registry.setFallback([recordsScreen](const QString& key) {
        // For example, an unregistered key "loans" resolves to screen "records" with argument
        // "loans", with no title, roles or loading text.
        return RouteSpec{.key = key, .screen = "records", .argument = key, .create = recordsScreen};
    });
}
