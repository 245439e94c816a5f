/*
 * Registers the reports routes with the shell: the reports page, the accounting periods page,
 * eight "report-" routes that share one ReportView factory, and a family rule for any other
 * "report-" key. Each spec carries the route's key, title, menu placement, roles and a factory
 * building its screen. The page factories return the screen together with hooks tied to the page's
 * own controller, so the shell's reload (and, for accounting periods, its search) drives that
 * controller. Report routes hand their kind to the view as the build argument, and
 * screenWithSetter pairs the view with setKind so one built screen can be given the next kind.
 */
#include "features/reports/reports_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/reports/presentation/accounting_periods_page.h"
#include "features/reports/presentation/report_view.h"
#include "features/reports/presentation/reports_page.h"
#include "shell_model/application/figures_controller.h"
#include "shell_model/application/route_page_controller.h"

#include <QHash>

void registerReportsRoutes(RouteRegistry& registry) {
    // The second member is left empty; the third ties the shell's reload to the page's
    // FiguresController.
    const ScreenFactory reportsPageScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* page = new ReportsPage(build.host, build.parent);
        return {page, {}, reloadOf(&page->controller())};
    };
    const ScreenFactory accountingPeriodsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* page = new AccountingPeriodsPage(build.host, build.parent);
        // Also ties the shell's search to the accounting periods controller.
        return {page, {}, reloadOf(&page->controller()), searchOf(&page->controller())};
    };
    // Only the "manager" role is listed for this route, and the shell's search field is turned
    // off.
    registry.add({.key = "reports",
                  .title = "Relatórios",
                  .destination = true,
                  .icon = 62961,
                  .lights = MenuGroup::reports,
                  .loadingText = "A carregar relatórios…",
                  .roles = {"manager"},
                  .data = RouteData::screen,
                  .searchField = false,
                  .screen = "reportsPage",
                  .create = reportsPageScreen});
    registry.add({.key = "accounting-periods",
                  .title = "Períodos contabilísticos",
                  .destination = true,
                  .icon = 59271,
                  .loadingText = "A carregar períodos contabilísticos…",
                  .roles = {"manager"},
                  .data = RouteData::screen,
                  .screen = "accountingPeriods",
                  .create = accountingPeriodsScreen});

    // One screen for the eight report kinds: moving between them hands it the next kind.
    const ScreenFactory reportScreen = [](const ScreenBuild& build) {
        // The view is given the repository from `host.api()` once, at construction, and its first
        // kind from the route's argument.
        return screenWithSetter(new ReportView(build.argument, build.host.api(), build.parent),
                                &ReportView::setKind);
    };
    struct ReportRoute {
        const char* key;
        const char* title;
        const char* kind;
    };
    // The side-bar glyph of each kind, and whether a manager may grant it to a scoped role.
    struct ReportMenu {
        MenuIcon icon;
        bool grantable = true;
    };
    // A route key missing from this table would get a default ReportMenu: an empty icon and
    // grantable true. Only "report-financial" is marked not grantable, so its grant group becomes
    // none.
    const QHash<QString, ReportMenu> menus{
        {QStringLiteral("report-exports"), {{0xF75E, 0xF776}}},
        {QStringLiteral("report-records"), {{0xF403, 0xF402}}},
        {QStringLiteral("report-letters"), {{0xF507, 0xF511}}},
        {QStringLiteral("report-bm"), {{0xE20E, 0xE222}}},
        {QStringLiteral("report-credits"), {{0xEE33, 0xEE33}}},
        {QStringLiteral("report-clients"), {{0xF5A9, 0xF5B3}}},
        {QStringLiteral("report-financial"), {{0xE2DE, 0xE2F2}, false}},
        {QStringLiteral("report-misc"), {{0xF134, 0xF134}}},
    };
    // Each entry is key, page title and kind; the kind serves as both the side-bar label and the
    // argument the view receives.
    for (const ReportRoute& route :
         {ReportRoute{"report-exports", "Exportações", "Exportações"},
          ReportRoute{"report-records", "Registos", "Registos"},
          ReportRoute{"report-letters", "Cartas", "Cartas"},
          ReportRoute{"report-bm", "Carta para BM", "Carta para BM"},
          ReportRoute{"report-credits", "Relatório de créditos", "Créditos"},
          ReportRoute{"report-clients", "Relatório de clientes", "Clientes"},
          ReportRoute{"report-financial", "Relatórios financeiros", "Financeiros"},
          ReportRoute{"report-misc", "Relatórios diversos", "Diversos"}}) {
        // Menu icon and grant are looked up by the route's key in the table above; all eight
        // routes share the manager role and the same screen factory.
        registry.add({.key = QString::fromUtf8(route.key),
                      .title = QString::fromUtf8(route.title),
                      .menu = MenuEntry{.group = MenuGroup::reports,
                                        .label = QString::fromUtf8(route.kind),
                                        .icon = menus.value(QString::fromUtf8(route.key)).icon},
                      .grant = {menus.value(QString::fromUtf8(route.key)).grantable
                                    ? GrantGroup::reports
                                    : GrantGroup::none},
                      .roles = {"manager"},
                      .data = RouteData::own,
                      .searchField = false,
                      .screen = "report",
                      .argument = QString::fromUtf8(route.kind),
                      .create = reportScreen});
    }
    // Report kinds the side bar does not list open the credit report.
    registry.addFamily(QStringLiteral("report-"), [reportScreen](const QString& key) {
        // Any other "report-" key keeps its own key but opens the "Créditos" kind; title, menu
        // entry, grant and roles are left at the RouteSpec defaults.
        return RouteSpec{.key = key,
                         .lights = MenuGroup::reports,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "report",
                         .argument = "Créditos",
                         .create = reportScreen};
    });
}
