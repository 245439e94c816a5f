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
    const QPointer<CreditStagesView> screen(view);
    const ScreenHostRef shell(host);
    // The financing module edits its requests in the financing editor; every other module in
    // its stage form.
    const auto editor = [shell, screen](std::optional<CreditCase> creditCase) {
        if (!screen || !shell.mounted()) {
            return;
        }
        const DialogContext context(shell->context());
        if (screen->stageKey() == QLatin1String("financing")) {
            detached(openFinancingEditor(context, &screen->controller(), &shell->api(),
                                         std::move(creditCase)),
                     QStringLiteral("financing editor"));
        } else {
            detached(openStageForm(context, &screen->controller(), &shell->api(),
                                   screen->stageKey(), std::move(creditCase)),
                     QStringLiteral("stage form"));
        }
    };
    QObject::connect(view, &CreditStagesView::createRequested, view,
                     [editor] { editor(std::nullopt); });
    // The stage operations belong to the screen; they end with it.
    auto* actions = new StageActions(
        view, view->controller(), host.api(), host.roleText(),
        [screen] {
            if (screen) {
                screen->clearFilters();
            }
        },
        documents);
    actions->setGuard(shellWriteGuard(shell));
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

void registerCreditRoutes(RouteRegistry& registry, std::shared_ptr<DeviceLoanDocuments> documents) {
    const ScreenFactory creditStagesScreen = [documents](const ScreenBuild& build) {
        auto* view = new CreditStagesView(build.argument, build.host.api(), build.host.roleText(),
                                          build.parent);
        connectStageScreen(view, build.host, documents);
        return screenWithSetter(view, &CreditStagesView::setStageKey);
    };
    registry.add({.key = "financing",
                  .area = Area::creditFinancing,
                  .title = "Financiamento",
                  .section = 10,
                  .icon = 62091,
                  .roles = {"manager", "operator"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "financing",
                  .create = creditStagesScreen});
    registry.add({.key = "financial-analysis",
                  .area = Area::financialAnalysis,
                  .title = "Análise financeira",
                  .section = 11,
                  .icon = 62961,
                  .roles = {"manager", "analyst"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "financial-analysis",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-approval",
                  .area = Area::creditApproval,
                  .title = "Aprovar crédito",
                  .section = 12,
                  .icon = 59198,
                  .roles = {"manager", "analyst"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-approval",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-authorization",
                  .area = Area::creditAuthorization,
                  .title = "Autorizar crédito",
                  .section = 13,
                  .icon = 62091,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-authorization",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-disbursement",
                  .area = Area::creditDisbursement,
                  .title = "Desembolso",
                  .section = 14,
                  .icon = 59591,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-disbursement",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-status",
                  .area = Area::creditStatus,
                  .title = "Estado do crédito",
                  .section = 15,
                  .icon = 62961,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-status",
                  .create = creditStagesScreen});
    registry.add({.key = "credit-restructuring",
                  .area = Area::creditRestructuring,
                  .title = "Reestruturação de crédito",
                  .section = 16,
                  .icon = 59208,
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .ownLoading = true,
                  .screen = "creditStages",
                  .argument = "credit-restructuring",
                  .create = creditStagesScreen});
}
