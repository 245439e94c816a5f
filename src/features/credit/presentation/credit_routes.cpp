/*
 * Registers the seven credit stage routes. All of them build the same CreditStagesView, and each
 * passes its own key as the stage argument. The shared factory creates the view, wires it through
 * connectStageScreen and returns it with setStageKey as its setter. connectStageScreen sends
 * create and edit requests to the financing editor or the stage form. It sends debt confessions
 * and reports to the loan documents and all other actions to StageActions. Every connection uses
 * the view as its context, so it ends when the view is destroyed.
 */
#include "features/credit/presentation/credit_routes.h"

#include "core/async/detached.h"
#include "host/action_recipe.h"
#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/credit/presentation/credit_stages_view.h"
#include "features/credit/presentation/financing_editor.h"
#include "features/credit/presentation/loan_documents.h"
#include "features/credit/presentation/stage_actions.h"
#include "features/credit/presentation/stage_form.h"

#include <QPointer>

namespace {

// The stage screen's editors and actions, shown over the host.
void connectStageScreen(CreditStagesView* view, ScreenHost& host,
                        const std::shared_ptr<DeviceLoanDocuments>& documents) {
    // The QPointer becomes null when the view is destroyed, so the stored lambdas below can check
    // whether the screen still exists.
    const QPointer<CreditStagesView> screen(view);
    const ScreenHostRef shell(host);
    // The financing module edits its requests in the financing editor; every other module in
    // its stage form.
    const auto editor = [shell, screen](std::optional<CreditCase> creditCase) {
        // A request that arrives after the view is gone, or while the host is not mounted, is
        // dropped without opening anything.
        if (!screen || !shell.mounted()) {
            return;
        }
        const DialogContext context(shell->context());
        // The stage key is read when the request arrives, not when the connection is made. A view
        // switched to "financing" later by setStageKey therefore opens the financing editor.
        if (screen->stageKey() == QLatin1String("financing")) {
            // creditCase is std::nullopt for a create request and holds the case for an edit. The
            // opening runs through detached, with the string as the task's name.
            detached(openFinancingEditor(context, &screen->controller(), &shell->api(),
                                         std::move(creditCase)),
                     QStringLiteral("financing editor"));
        } else {
            detached(openStageForm(context, &screen->controller(), &shell->api(),
                                   screen->stageKey(), std::move(creditCase)),
                     QStringLiteral("stage form"));
        }
    };
    // A create request has no case, so the editor gets std::nullopt.
    QObject::connect(view, &CreditStagesView::createRequested, view,
                     [editor] { editor(std::nullopt); });
    // The stage operations belong to the screen; they end with it.
    auto* actions = new StageActions(
        view, view->controller(), host.api(), host.roleText(),
        [screen] {
            // This callback is handed to StageActions and clears the screen's filters only if the
            // view still exists.
            if (screen) {
                screen->clearFilters();
            }
        },
        documents);
    // The guard is built from the same host reference the editor lambda checks.
    actions->setGuard(shellWriteGuard(shell));
    // The action string is dispatched three ways. "edit" reopens the editor on the case and
    // "debt-confession" saves that document. Every other string, including the panel's and the row
    // menu's actions, goes to StageActions::run.
    QObject::connect(view, &CreditStagesView::actionRequested, view,
                     [editor, actions](const QString& action, const CreditCase& creditCase) {
                         if (action == QLatin1String("edit")) {
                             editor(creditCase);
                         } else if (action == QLatin1String("debt-confession")) {
                             detached(actions->documents().saveDebtConfession(creditCase),
                                      QStringLiteral("debt confession"));
                         } else {
                             detached(actions->run(action, creditCase),
                                      QStringLiteral("stage action"));
                         }
                     });
    // One case saves a single credit report, and any other count generates one report over the
    // whole list. The view emits this signal from its report button only when the visible list is
    // not empty.
    QObject::connect(view, &CreditStagesView::reportRequested, view,
                     [actions](const QList<CreditCase>& cases) {
                         if (cases.size() == 1) {
                             detached(actions->documents().saveCreditReport(cases.first()),
                                      QStringLiteral("credit report"));
                         } else {
                             detached(actions->documents().generateCreditReport(cases),
                                      QStringLiteral("credit report"));
                         }
                     });
}

} // namespace

// Each route below differs in key, title, menu label, icons, grant and roles. They share the
// "creditStages" screen and the same factory.
void registerCreditRoutes(RouteRegistry& registry, std::shared_ptr<DeviceLoanDocuments> documents) {
    // The factory captures the shared documents pointer, so every screen it builds uses the same
    // DeviceLoanDocuments, or none when the pointer is empty.
    const ScreenFactory creditStagesScreen = [documents](const ScreenBuild& build) {
        auto* view = new CreditStagesView(build.argument, build.host.api(), build.host.roleText(),
                                          build.parent);
        connectStageScreen(view, build.host, documents);
        // The view is returned with setStageKey as its setter, so a route's argument can be
        // applied to an existing view through that method.
        return screenWithSetter(view, &CreditStagesView::setStageKey);
    };
    // The argument repeats the key and becomes the view's stage key, which picks the stage texts,
    // the list card and the editor.
    registry.add({.key = "financing",
                  .title = "Financiamento",
                  .destination = true,
                  .icon = 62091,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Financiamento",
                                    .icon = {0xE558, 0xE564}},
                  .grant = {GrantGroup::creditStages},
                  .roles = {"manager", "operator"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "financing",
                  .create = creditStagesScreen});
    registry.add({.key = "financial-analysis",
                  .title = "Análise financeira",
                  .destination = true,
                  .icon = 62961,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Análise financeira",
                                    .icon = {0xF340, 0xF340}},
                  .grant = {GrantGroup::creditStages},
                  .roles = {"manager", "analyst"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "financial-analysis",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-approval",
                  .title = "Aprovar crédito",
                  .destination = true,
                  .icon = 59198,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Aprovar crédito",
                                    .icon = {0xF299, 0xF299}},
                  .grant = {GrantGroup::creditStages},
                  .roles = {"manager", "analyst"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-approval",
                  .create = creditStagesScreen});
    // This route and credit-disbursement set no .grant, unlike the other five, and allow only the
    // "manager" role.
    registry.add({.key = "credit-authorization",
                  .title = "Autorizar crédito",
                  .destination = true,
                  .icon = 62091,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Autorizar crédito",
                                    .icon = {0xF6DD, 0xF6E6}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-authorization",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-disbursement",
                  .title = "Desembolso",
                  .destination = true,
                  .icon = 59591,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Desembolso",
                                    .icon = {0xF550, 0xF55A}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-disbursement",
                  .create = creditStagesScreen});
    // This argument equals the view's kLoanModule, so this route shows the loan table and offers
    // the loan document buttons in the detail panel.
    registry.add({.key = "credit-status",
                  .title = "Estado do crédito",
                  .destination = true,
                  .icon = 62961,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Estado do crédito",
                                    .icon = {0xE35E, 0xE373}},
                  .grant = {GrantGroup::creditStages},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-status",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-restructuring",
                  .title = "Reestruturação de crédito",
                  .destination = true,
                  .icon = 59208,
                  .menu = MenuEntry{.group = MenuGroup::creditStages,
                                    .label = "Reestruturação do crédito",
                                    .icon = {0xF172, 0xF172}},
                  .grant = {GrantGroup::creditStages},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-restructuring",
                  .create = creditStagesScreen});
}
