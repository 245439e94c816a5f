#include "features/reports/reports_routes.h"

#include "core/widgets/route_registry.h"
#include "features/reports/presentation/accounting_periods_page.h"
#include "features/reports/presentation/reports_page.h"
#include "features/workspace/application/workspace_host.h"

void registerReportsRoutes(RouteRegistry& registry) {
    const ScreenFactory reportsPageScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new ReportsPage(WorkspaceHost::of(build), build.parent), {}};
    };
    const ScreenFactory accountingPeriodsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new AccountingPeriodsPage(WorkspaceHost::of(build), build.parent), {}};
    };
    registry.add({.key = "reports",
                  .area = Area::reports,
                  .title = "Relatórios",
                  .section = 22,
                  .icon = 62961,
                  .loadingText = "A carregar relatórios…",
                  .roles = {"manager"},
                  .data = RouteData::metrics,
                  .endpoint = [](const QString&) { return QStringLiteral("/reports/portfolio"); },
                  .searchField = false,
                  .screen = "reportsPage",
                  .create = reportsPageScreen});
    registry.add({.key = "accounting-periods",
                  .title = "Períodos contabilísticos",
                  .section = 31,
                  .icon = 59271,
                  .loadingText = "A carregar períodos contabilísticos…",
                  .roles = {"manager"},
                  .screen = "accountingPeriods",
                  .create = accountingPeriodsScreen});
}
