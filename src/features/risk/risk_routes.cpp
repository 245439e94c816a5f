/*
 * Registers the "risk-scores" route, whose screen is a RiskCentreBlock. The block owns a
 * RoutePageController that loads pages of rows from the host's repository. Each change of the
 * controller runs applyState, which switches between the loading label, the failure notice and the
 * view, then hands the current rows to RiskCenterView. The view's own reload returns to the host
 * through a ScreenHostRef and only loads while that host is still mounted.
 */
#include "features/risk/risk_routes.h"

#include "theme/app_theme.h"
#include "core/async/detached.h"
#include "core/async/notifier.h"
#include "kit/failure_notice.h"
#include "host/route_registry.h"
#include "features/risk/presentation/risk_center_view.h"
#include "host/screen_host.h"
#include "shell_model/application/route_page_controller.h"
#include "shell_model/domain/route_dispatch.h"

#include "kit/kit_text.h"
#include "shell_model/domain/workspace_sections.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A coroutine that finishes at once. It is the reload used once the host is unmounted, so both
// branches give the same Task type.
QCoro::Task<> nothing() {
    co_return;
}

// The risk centre with its failure text and paging row over its own page of scores: new rows
// reach the screen, which keeps its filters.
class RiskCentreBlock : public QWidget {
public:
    RiskCentreBlock(ScreenHost& host, QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("workspace-risk-centre"));
        // The lambda asks the host for its repository on each call instead of holding a repository
        // itself.
        ScreenHost* shell = &host;
        m_controller = new RoutePageController(
            [shell]() -> Repository& { return shell->api(); }, QStringLiteral("risk-scores"), {},
            this);
        const ScreenHostRef ref(host);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        m_loading = kitLabel(loadingMessageForRoute(QStringLiteral("risk-scores")), 15, 500,
                             activeTokens().muted, Qt::AlignCenter, std::nullopt, this);
        m_loading->setObjectName(QStringLiteral("workspace-risk-loading"));
        column->addWidget(m_loading);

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
        connect(failure, &FailureNotice::retryRequested, this,
                [this] { detached(m_controller->load(), QStringLiteral("risk retry")); });

        const QString role = host.roleText();
        // Only the manager and analyst roles may take an exceptional decision; any other role text
        // gives false.
        const bool canDecide = role == QLatin1String("manager") || role == QLatin1String("analyst");
        m_view = new RiskCenterView(
            m_controller->rows(), host.api(),
            [ref]() { return ref.mounted() ? ref->load() : nothing(); }, canDecide, this);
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
        connect(m_controller, &Notifier::changed, this, [this] { applyState(); });
        connect(m_previous, &QPushButton::clicked, this,
                [this] { detached(m_controller->previousPage(), QStringLiteral("risk page")); });
        connect(m_next, &QPushButton::clicked, this,
                [this] { detached(m_controller->nextPage(), QStringLiteral("risk page")); });
        // The first call shows the controller's state before any changed signal arrives.
        applyState();
    }

    RoutePageController* controller() const { return m_controller; }

    void applyState() {
        const RoutePageController& c = *m_controller;
        const bool failed = c.error().has_value();
        // The label shows only while loading with no rows yet, so reloading a page that already
        // has rows keeps them on screen.
        m_loading->setVisible(c.loading() && c.rows().isEmpty());
        m_failure->setVisible(failed);
        m_retry->setEnabled(!c.loading());
        m_view->setVisible(!failed);
        // Rows are passed on every change; by setRows' contract, only a different list sends the
        // view back to its first page, and its filters stay.
        m_view->setRows(c.rows());
        // The paging row is hidden on failure; otherwise riskPagingVisible decides from the offset
        // and the number of rows on the page.
        m_paging->setVisible(!failed && riskPagingVisible(c.offset(), int(c.rows().size())));
        m_previous->setEnabled(c.canGoBack());
        m_next->setEnabled(c.canGoForward());
    }

private:
    RoutePageController* m_controller = nullptr;
    QLabel* m_loading = nullptr;
    QWidget* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
    RiskCenterView* m_view = nullptr;
    QWidget* m_paging = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
};

} // namespace

void registerRiskRoutes(RouteRegistry& registry) {
    const ScreenFactory riskCentreScreen = [](const ScreenBuild& build) -> ScreenInstance {
        auto* block = new RiskCentreBlock(build.host, build.parent);
        // The host receives the block and a reload bound to this controller, so a host reload
        // refetches the page on screen.
        return {block, {}, reloadOf(block->controller())};
    };
    // The key matches the route the controller loads and the key used for its loading message.
    registry.add({.key = "risk-scores",
                  .title = "Risco",
                  .destination = true,
                  .icon = 62961,
                  .menu = MenuEntry{.group = MenuGroup::control,
                                    .label = "Central de risco",
                                    .icon = {0xF6C3, 0xF6CC}},
                  .grant = {GrantGroup::risk, 0},
                  .loadingText = "A carregar avaliações de risco…",
                  .roles = {"manager", "analyst"},
                  .data = RouteData::screen,
                  .searchField = false,
                  .screen = "riskCentre",
                  .create = riskCentreScreen});
}
