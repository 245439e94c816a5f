#include "features/workspace/presentation/placeholder_screens.h"

#include "app/theme/app_theme.h"
#include "core/async/detached.h"
#include "core/widgets/failure_notice.h"
#include "core/widgets/kit_text.h"
#include "core/widgets/route_registry.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/application/workspace_host.h"
#include "features/workspace/domain/route_dispatch.h"
#include "features/workspace/domain/workspace_sections.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The title of a route as the top bar names it, whatever the user may open.
QString titleOf(const QString& route) {
    return pageTitle(route, [](const QString&) { return true; });
}

// The risk centre with its failure text and its paging row, which follow the shell's controller.
class RiskCentreBlock : public QWidget {
public:
    RiskCentreBlock(WorkspaceController& controller, Repository& repository,
                    std::function<void()> reload, QWidget* parent)
        : QWidget(parent), m_controller(&controller) {
        setObjectName(QStringLiteral("workspace-risk-centre"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        auto* failure = new FailureNotice(FailureNotice::Shape::stacked, this);
        failure->setMessage(QStringLiteral("Não foi possível carregar a Central de risco."));
        failure->setMessageStyle(15, 500, activeTokens().ink);
        failure->layout()->setContentsMargins(0, 0, 0, 0);
        failure->layout()->setSpacing(12);
        failure->setPartNames(QStringLiteral("workspace-risk-failure-text"),
                              QStringLiteral("workspace-risk-retry"));
        m_failure = failure;
        m_retry = failure->retryButton();
        column->addWidget(m_failure);
        connect(failure, &FailureNotice::retryRequested, this, [reload] { reload(); });

        m_view = new RiskCenterView(controller.rows(), repository, reload, this);
        column->addWidget(m_view, 1);

        m_paging = new QWidget(this);
        auto* paging = new QHBoxLayout(m_paging);
        paging->setContentsMargins(0, 0, 0, 0);
        paging->setSpacing(12);
        m_previous = new QPushButton(QStringLiteral("Registos anteriores"), m_paging);
        m_previous->setObjectName(QStringLiteral("workspace-risk-previous"));
        m_next = new QPushButton(QStringLiteral("Próximos registos"), m_paging);
        m_next->setObjectName(QStringLiteral("workspace-risk-next"));
        paging->addWidget(m_previous);
        paging->addWidget(m_next);
        paging->addStretch(1);
        column->addWidget(m_paging);
        // The shell's rows and paging follow the controller.
        connect(&controller.routeChanges(), &Notifier::changed, this, [this] { applyState(); });
        connect(m_previous, &QPushButton::clicked, this,
                [this] { detached(m_controller->previousPage(), QStringLiteral("risk page")); });
        connect(m_next, &QPushButton::clicked, this,
                [this] { detached(m_controller->nextPage(), QStringLiteral("risk page")); });
        applyState();
    }

    void applyState() {
        const WorkspaceController& c = *m_controller;
        const bool failed = c.error().has_value();
        m_failure->setVisible(failed);
        m_retry->setEnabled(!c.loading());
        m_view->setVisible(!failed);
        m_paging->setVisible(!failed && riskPagingVisible(c.offset(), int(c.rows().size())));
        m_previous->setEnabled(c.canGoBack());
        m_next->setEnabled(c.canGoForward());
    }

private:
    WorkspaceController* m_controller;
    QWidget* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    RiskCenterView* m_view = nullptr;
    QWidget* m_paging = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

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

AdminView::AdminView(const QString& kind, Repository&, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("admin-") + kind), parent) {}

void AdminView::setKind(const QString& kind) {
    setTitle(titleOf(QStringLiteral("admin-") + kind));
}

AuditLogsView::AuditLogsView(Repository&, QList<Json>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("audit")), parent) {}

RiskCenterView::RiskCenterView(QList<Json>, Repository&, std::function<void()>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("risk-scores")), parent) {}

DashboardView::DashboardView(WorkspaceSession&, Json, DashboardPeriod,
                             std::function<void(DashboardPeriod)>,
                             std::function<bool(const QString&)>,
                             std::function<void(const QString&)>, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("dashboard")), parent) {}

void registerPlaceholderRoutes(RouteRegistry& registry) {
    const ScreenFactory riskCentreScreen = [](const ScreenBuild& build) -> ScreenInstance {
        WorkspaceHost& host = WorkspaceHost::of(build);
        const auto reload = [&host] { detached(host.load(), QStringLiteral("workspace reload")); };
        return {new RiskCentreBlock(host.controller(), host.api(), reload, build.parent), {}};
    };
    const ScreenFactory auditLogScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new AuditLogsView(build.host.api(), {}, build.parent), {}};
    };
    const ScreenFactory earningsScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new EarningsView(build.host.api(), build.parent), {}};
    };
    const ScreenFactory financeScreen = [](const ScreenBuild& build) {
        return screenWithSetter(new FinanceView(build.argument, build.host.api(), build.parent),
                                &FinanceView::setArea);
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

    registry.add({.key = "audit",
                  .area = Area::audit,
                  .title = "Auditoria",
                  .section = 2,
                  .icon = 59420,
                  .loadingText = "A carregar eventos de auditoria…",
                  .roles = {"manager"},
                  .data = RouteData::own,
                  .searchField = false,
                  .screen = "auditLog",
                  .create = auditLogScreen});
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
    registry.add({.key = "risk-scores",
                  .area = Area::risk,
                  .title = "Risco",
                  .section = 27,
                  .icon = 62961,
                  .loadingText = "A carregar avaliações de risco…",
                  .roles = {"manager", "analyst"},
                  .searchField = false,
                  .screen = "riskCentre",
                  .create = riskCentreScreen});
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

    // Administration kinds the side bar does not list open their screen all the same.
    registry.addFamily(QStringLiteral("admin-"), [administrationScreen](const QString& key) {
        return RouteSpec{.key = key,
                         .data = RouteData::own,
                         .searchField = false,
                         .screen = "administration",
                         .argument = key.mid(6),
                         .create = administrationScreen};
    });
}
