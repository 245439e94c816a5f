#include "features/workspace/presentation/placeholder_screens.h"

#include "core/async/detached.h"
#include "core/widgets/kit_text.h"
#include "core/widgets/route_registry.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/domain/workspace_sections.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The title of a route as the top bar names it, whatever the user may open.
QString titleOf(const QString& route) {
    return pageTitle(route, [](const QString&) { return true; });
}

} // namespace

UnavailableScreen::UnavailableScreen(const QString& title, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("unavailable-screen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new QFrame();
    card->setProperty("card", true);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("unavailable-title"));
    m_title->setWordWrap(true);
    QFont font = m_title->font();
    font.setPixelSize(20);
    font.setWeight(QFont::DemiBold);
    m_title->setFont(font);
    auto* notice = new QLabel(UnavailableScreen::notice());
    notice->setObjectName(QStringLiteral("unavailable-notice"));
    notice->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(notice);
    outer->addWidget(card);
    outer->addStretch(1);
}

QString UnavailableScreen::title() const {
    return m_title->text();
}

void UnavailableScreen::setTitle(const QString& title) {
    m_title->setText(title);
}

QString UnavailableScreen::notice() {
    return QStringLiteral("Esta área ainda não está disponível nesta versão.");
}


EarningsView::EarningsView(Repository&, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("finance-earnings")), parent) {}

FinanceView::FinanceView(const QString& area, Repository&, QWidget* parent)
    : UnavailableScreen(area, parent) {}

void FinanceView::setArea(const QString& area) {
    setTitle(area);
}

ReportView::ReportView(const QString& kind, Repository&, QWidget* parent)
    : UnavailableScreen(kind, parent) {}

void ReportView::setKind(const QString& kind) {
    setTitle(kind);
}

AdminView::AdminView(const QString& kind, Repository&, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("admin-") + kind), parent) {}

void AdminView::setKind(const QString& kind) {
    setTitle(titleOf(QStringLiteral("admin-") + kind));
}

DashboardView::DashboardView(WorkspaceSession&, Json, DashboardPeriod,
                             std::function<void(DashboardPeriod)>,
                             std::function<bool(const QString&)>,
                             std::function<void(const QString&)>, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("dashboard")), parent) {}

void registerPlaceholderRoutes(RouteRegistry& registry) {
    const ScreenFactory earningsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new EarningsView(build.host.api(), build.parent), {}};
    };
    const ScreenFactory financeScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new FinanceView(build.argument, build.host.api(), build.parent),
                                &FinanceView::setArea);
    };
    const ScreenFactory reportScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new ReportView(build.argument, build.host.api(), build.parent),
                                &ReportView::setKind);
    };
    const ScreenFactory administrationScreen = [](const ScreenBuild& build) {
        return screenWithSetter(
            new AdminView(build.argument, build.host.api(), build.host.manager(), build.parent),
            &AdminView::setKind);
    };
    const ScreenFactory dashboardScreen = [](const ScreenBuild& build) -> ScreenInstance {
        WorkspaceHost& host = WorkspaceHost::of(build);
        WorkspaceController& controller = host.controller();
        return {new DashboardView(
                    host.session(), controller.metrics(), controller.dashboardRange(),
                    [&host](DashboardPeriod period) {
                        host.controller().setDashboardRange(std::move(period));
                        detached(host.load(), QStringLiteral("dashboard period"));
                    },
                    [&host](const QString& key) { return host.canAccess(key); },
                    [&host](const QString& key) {
                        detached(host.select(key), QStringLiteral("route change"));
                    },
                    false, build.parent),
                {}};
    };

    registry.add({.key = "dashboard",
                  .title = "Início",
                  .section = 3,
                  .icon = 62022,
                  .loadingText = "A carregar o painel…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::metrics,
                  .endpoint = [](const QString& period) { return "/dashboard?" + period; },
                  .searchField = false,
                  .shellFailure = true,
                  .screen = "dashboard",
                  .create = dashboardScreen});
    registry.add({.key = "finance-earnings",
                  .title = "Ganhos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Ganhos",
                  .screen = "earnings",
                  .create = earningsScreen});
    registry.add({.key = "finance-balances",
                  .title = "Saldos",
                  .loadingText = "A carregar contas financeiras…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Saldos",
                  .screen = "finance",
                  .argument = "Saldos",
                  .create = financeScreen});
    registry.add({.key = "finance-reversals",
                  .title = "Estornos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Estornos",
                  .screen = "finance",
                  .argument = "Estornos",
                  .create = financeScreen});
    registry.add({.key = "finance-income",
                  .title = "Receitas",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Receitas",
                  .screen = "finance",
                  .argument = "Receitas",
                  .create = financeScreen});
    registry.add({.key = "finance-expenses",
                  .title = "Despesas",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Despesas",
                  .screen = "finance",
                  .argument = "Despesas",
                  .create = financeScreen});
    registry.add({.key = "finance-disbursements",
                  .title = "Desembolsos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Desembolsos",
                  .screen = "finance",
                  .argument = "Desembolsos",
                  .create = financeScreen});
    registry.add({.key = "finance-refunds",
                  .title = "Reembolsos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Reembolsos",
                  .screen = "finance",
                  .argument = "Reembolsos",
                  .create = financeScreen});
    registry.add({.key = "finance-overdue",
                  .title = "Créditos vencidos",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Vencidos",
                  .screen = "finance",
                  .argument = "Vencidos",
                  .create = financeScreen});
    registry.add({.key = "finance-upcoming",
                  .title = "Créditos a vencer",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "A vencer",
                  .screen = "finance",
                  .argument = "A vencer",
                  .create = financeScreen});
    registry.add({.key = "finance-assets",
                  .title = "Ativos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "finance",
                  .menuLabel = "Ativos",
                  .screen = "finance",
                  .argument = "Ativos",
                  .create = financeScreen});
    registry.add({.key = "report-exports",
                  .area = Area::reports,
                  .title = "Exportações",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Exportações",
                  .screen = "report",
                  .argument = "Exportações",
                  .create = reportScreen});
    registry.add({.key = "report-records",
                  .area = Area::reports,
                  .title = "Registos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Registos",
                  .screen = "report",
                  .argument = "Registos",
                  .create = reportScreen});
    registry.add({.key = "report-letters",
                  .area = Area::reports,
                  .title = "Cartas",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Cartas",
                  .screen = "report",
                  .argument = "Cartas",
                  .create = reportScreen});
    registry.add({.key = "report-bm",
                  .area = Area::reports,
                  .title = "Carta para BM",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Carta para BM",
                  .screen = "report",
                  .argument = "Carta para BM",
                  .create = reportScreen});
    registry.add({.key = "report-credits",
                  .area = Area::reports,
                  .title = "Relatório de créditos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Créditos",
                  .screen = "report",
                  .argument = "Créditos",
                  .create = reportScreen});
    registry.add({.key = "report-clients",
                  .area = Area::reports,
                  .title = "Relatório de clientes",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Clientes",
                  .screen = "report",
                  .argument = "Clientes",
                  .create = reportScreen});
    registry.add({.key = "report-financial",
                  .area = Area::reports,
                  .title = "Relatórios financeiros",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Financeiros",
                  .screen = "report",
                  .argument = "Financeiros",
                  .create = reportScreen});
    registry.add({.key = "report-misc",
                  .area = Area::reports,
                  .title = "Relatórios diversos",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .menuGroup = "report",
                  .menuLabel = "Diversos",
                  .screen = "report",
                  .argument = "Diversos",
                  .create = reportScreen});
    registry.add({.key = "admin-accounting",
                  .title = "Contabilidade",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "accounting",
                  .create = administrationScreen});
    registry.add({.key = "admin-sync",
                  .title = "Sincronização",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "sync",
                  .create = administrationScreen});
    registry.add({.key = "admin-aml",
                  .title = "Alertas AML",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "aml",
                  .create = administrationScreen});
    registry.add({.key = "admin-users",
                  .title = "Gerir utilizadores",
                  .loadingText = "A carregar utilizadores…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "users",
                  .create = administrationScreen});
    registry.add({.key = "admin-backup",
                  .title = "Cópias de segurança",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "administration",
                  .argument = "backup",
                  .create = administrationScreen});

    // Report and administration kinds the side bar does not list open their screens all the same.
    registry.addFamily(QStringLiteral("report-"), [reportScreen](const QString& key) {
        return RouteSpec{.key = key,
                         .area = Area::reports,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "report",
                         .argument = "Créditos",
                         .create = reportScreen};
    });
    registry.addFamily(QStringLiteral("admin-"), [administrationScreen](const QString& key) {
        return RouteSpec{.key = key,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "administration",
                         .argument = key.mid(6),
                         .create = administrationScreen};
    });
}
