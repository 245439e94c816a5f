/*
 * Adds the finance routes to the registry. One route gets its own EarningsView. Every other area
 * route is built from a table of names and roles and a hash of side-bar placements, and all of
 * them share one FinanceView factory, which receives the route's argument.
 */
#include "features/finance/finance_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/finance/presentation/earnings_view.h"
#include "features/finance/presentation/finance_view.h"

#include <QHash>

void registerFinanceRoutes(RouteRegistry& registry) {
    // The shared factory for every area route. It builds FinanceView with the route's argument and
    // pairs it with FinanceView::setArea through screenWithSetter.
    const ScreenFactory financeScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new FinanceView(build.host, build.argument, build.parent),
                                &FinanceView::setArea);
    };
    registry.add({.key = "finance-earnings",
                  .title = "Ganhos",
                  .menu = MenuEntry{.group = MenuGroup::finance,
                                    .label = "Ganhos",
                                    .icon = {0xE45E, 0xE46A}},
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .screen = "earnings",
                  .create = [](const ScreenBuild& build) -> ScreenInstance {
                      // The earnings view takes no argument and is given no setter.
                      return {new EarningsView(build.host, build.parent), {}};
                  }});
    // Key, page title, side-bar label (the area's name), roles, loading text.
    struct Area {
        const char* key;
        const char* title;
        const char* label;
        QStringList roles;
        const char* loading;
    };
    // Most areas are for managers only; the two due lists are open to all four roles.
    const QStringList managers{QStringLiteral("manager")};
    const QStringList everyone{QStringLiteral("manager"), QStringLiteral("analyst"),
                               QStringLiteral("guarantor"), QStringLiteral("operator")};
    // The array order is the order in which the routes are added.
    const Area areas[] = {
        {"finance-balances", "Saldos", "Saldos", managers, "A carregar contas financeiras…"},
        {"finance-reversals", "Estornos", "Estornos", managers, "A carregar dados…"},
        {"finance-income", "Receitas", "Receitas", managers, "A carregar dados…"},
        {"finance-expenses", "Despesas", "Despesas", managers, "A carregar dados…"},
        {"finance-disbursements", "Desembolsos", "Desembolsos", managers, "A carregar dados…"},
        {"finance-refunds", "Reembolsos", "Reembolsos", managers, "A carregar dados…"},
        {"finance-overdue", "Créditos vencidos", "Vencidos", everyone, "A carregar dados…"},
        {"finance-upcoming", "Créditos a vencer", "A vencer", everyone, "A carregar dados…"},
        {"finance-assets", "Ativos", "Ativos", managers, "A carregar dados…"},
    };
    // Where each area stands in the side bar, with its glyph: the dues apart from the other
    // areas, and granted with the loan book.
    struct AreaMenu {
        MenuGroup group = MenuGroup::finance;
        MenuIcon icon;
        RouteGrant grant{};
    };
    // Keyed by the same route keys as the table above.
    const QHash<QString, AreaMenu> menus{
        {QStringLiteral("finance-balances"), {MenuGroup::finance, {0xEE2D, 0xEE2D}}},
        {QStringLiteral("finance-reversals"), {MenuGroup::finance, {0xF19A, 0xF19A}}},
        {QStringLiteral("finance-income"), {MenuGroup::finance, {0xE11D, 0xE11D}}},
        {QStringLiteral("finance-expenses"), {MenuGroup::finance, {0xF14B, 0xF14B, true}}},
        {QStringLiteral("finance-disbursements"), {MenuGroup::finance, {0xF550, 0xF55A}}},
        {QStringLiteral("finance-refunds"), {MenuGroup::finance, {0xE9FF, 0xEA07}}},
        {QStringLiteral("finance-overdue"),
         {MenuGroup::dues, {0xF86A, 0xF882}, {GrantGroup::portfolio, 2}}},
        {QStringLiteral("finance-upcoming"),
         {MenuGroup::dues, {0xF21E, 0xF21E}, {GrantGroup::portfolio, 3}}},
        {QStringLiteral("finance-assets"), {MenuGroup::finance, {0xE1BC, 0xE1D0}}},
    };
    for (const Area& area : areas) {
        // A key missing from the hash gets a default AreaMenu: the finance group, a default icon
        // and an empty grant.
        const AreaMenu menu = menus.value(QString::fromUtf8(area.key));
        // The argument repeats the route key; it is how the shared FinanceView learns which area
        // it shows.
        registry.add({.key = QString::fromUtf8(area.key),
                      .title = QString::fromUtf8(area.title),
                      .menu = MenuEntry{.group = menu.group,
                                        .label = QString::fromUtf8(area.label),
                                        .icon = menu.icon},
                      .grant = menu.grant,
                      .loadingText = QString::fromUtf8(area.loading),
                      .roles = area.roles,
                      .data = RouteData::own,
                      .searchField = false,
                      .ownLoading = true,
                      .screen = QStringLiteral("finance"),
                      .argument = QString::fromUtf8(area.key),
                      .create = financeScreen});
    }
}
