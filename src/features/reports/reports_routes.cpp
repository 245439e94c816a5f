#include "features/reports/reports_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/reports/presentation/accounting_periods_page.h"
#include "features/reports/presentation/report_view.h"
#include "features/reports/presentation/reports_page.h"
#include "shell_model/application/figures_controller.h"
#include "shell_model/application/route_page_controller.h"

void registerReportsRoutes(RouteRegistry& registry) {
    const ScreenFactory reportsPageScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* page = new ReportsPage(build.host, build.parent);
        return {page, {}, reloadOf(&page->controller())};
    };
    const ScreenFactory accountingPeriodsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* page = new AccountingPeriodsPage(build.host, build.parent);
        return {page, {}, reloadOf(&page->controller()), searchOf(&page->controller())};
    };
    registry.add({.key = "reports",
                  .area = Area::reports,
                  .title = "Relatórios",
                  .section = 22,
                  .icon = 62961,
                  .loadingText = "A carregar relatórios…",
                  .roles = {"manager"},
                  .data = RouteData::screen,
                  .searchField = false,
                  .screen = "reportsPage",
                  .create = reportsPageScreen});
    registry.add({.key = "accounting-periods",
                  .title = "Períodos contabilísticos",
                  .section = 31,
                  .icon = 59271,
                  .loadingText = "A carregar períodos contabilísticos…",
                  .roles = {"manager"},
                  .data = RouteData::screen,
                  .screen = "accountingPeriods",
                  .create = accountingPeriodsScreen});

    // One screen for the eight report kinds: moving between them hands it the next kind.
    const ScreenFactory reportScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new ReportView(build.argument, build.host.api(), build.parent),
                                &ReportView::setKind);
    };
    struct ReportRoute {
        const char* key;
        const char* title;
        const char* kind;
    };
    for (const ReportRoute& route :
         {ReportRoute{"report-exports", "Exportações", "Exportações"},
          ReportRoute{"report-records", "Registos", "Registos"},
          ReportRoute{"report-letters", "Cartas", "Cartas"},
          ReportRoute{"report-bm", "Carta para BM", "Carta para BM"},
          ReportRoute{"report-credits", "Relatório de créditos", "Créditos"},
          ReportRoute{"report-clients", "Relatório de clientes", "Clientes"},
          ReportRoute{"report-financial", "Relatórios financeiros", "Financeiros"},
          ReportRoute{"report-misc", "Relatórios diversos", "Diversos"}}) {
        registry.add({.key = QString::fromUtf8(route.key),
                      .area = Area::reports,
                      .title = QString::fromUtf8(route.title),
                      .roles = {"manager"},
                      .data = RouteData::own,
                      .searchField = false,
                      .menuGroup = "report",
                      .menuLabel = QString::fromUtf8(route.kind),
                      .screen = "report",
                      .argument = QString::fromUtf8(route.kind),
                      .create = reportScreen});
    }
    // Report kinds the side bar does not list open the credit report.
    registry.addFamily(QStringLiteral("report-"), [reportScreen](const QString& key) {
        return RouteSpec{.key = key,
                         .area = Area::reports,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "report",
                         .argument = "Créditos",
                         .create = reportScreen};
    });
}
