#include "features/finance/finance_routes.h"

#include "host/route_registry.h"
#include "host/screen_host.h"
#include "features/finance/presentation/earnings_view.h"
#include "features/finance/presentation/finance_view.h"

void registerFinanceRoutes(RouteRegistry& registry) {
    const ScreenFactory financeScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new FinanceView(build.host, build.argument, build.parent),
                                &FinanceView::setArea);
    };
    registry.add({.key = "finance-earnings",
                  .title = "Ganhos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .ownLoading = true,
                  .menuGroup = "finance",
                  .menuLabel = "Ganhos",
                  .screen = "earnings",
                  .create = [](const ScreenBuild& build) -> ScreenInstance {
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
    const QStringList managers{QStringLiteral("manager")};
    const QStringList everyone{QStringLiteral("manager"), QStringLiteral("analyst"),
                               QStringLiteral("guarantor"), QStringLiteral("operator")};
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
    for (const Area& area : areas) {
        registry.add({.key = QString::fromUtf8(area.key),
                      .title = QString::fromUtf8(area.title),
                      .loadingText = QString::fromUtf8(area.loading),
                      .roles = area.roles,
                      .data = RouteData::own,
                      .searchField = false,
                      .ownLoading = true,
                      .menuGroup = QStringLiteral("finance"),
                      .menuLabel = QString::fromUtf8(area.label),
                      .screen = QStringLiteral("finance"),
                      .argument = QString::fromUtf8(area.key),
                      .create = financeScreen});
    }
}
