// The page of the current route: which screen a route shows, when the loading text stands in
// for it, and how a screen is kept across routes of its kind.

#include "app/theme/app_theme.h"
#include "core/async/detached.h"
#include "core/widgets/failure_notice.h"
#include "core/widgets/kit_text.h"
#include "features/auth/application/session_view_model.h"
#include "features/credit/presentation/credit_stages_view.h"
#include "features/credit/presentation/financing_editor.h"
#include "features/credit/presentation/loan_documents.h"
#include "features/credit/presentation/stage_actions.h"
#include "features/credit/presentation/stage_form.h"
#include "features/settings/presentation/institution_settings_view.h"
#include "features/workspace/application/workspace_controller.h"
#include "features/workspace/domain/workspace_sections.h"
#include "features/workspace/presentation/accounting_periods_page.h"
#include "features/workspace/presentation/clients_view.h"
#include "features/workspace/presentation/generic_records_view.h"
#include "features/workspace/presentation/pending_writes_page.h"
#include "features/workspace/presentation/placeholder_screens.h"
#include "features/workspace/presentation/reports_page.h"
#include "features/workspace/presentation/workspace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The risk centre with its failure text and its paging row, which the shell drives from the
// controller.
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
        connect(m_previous, &QPushButton::clicked, this,
                [this] { detached(m_controller->previousPage(), QStringLiteral("risk page")); });
        connect(m_next, &QPushButton::clicked, this,
                [this] { detached(m_controller->nextPage(), QStringLiteral("risk page")); });
        update();
    }

    void update() {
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

// The pages whose screens come later in this version.
QWidget* unavailablePage(const QString& title, QWidget* parent) {
    return new UnavailableScreen(title, parent);
}

} // namespace

void Workspace::updatePage() {
    const WorkspaceController& c = *m_controller;
    const QString current = c.route();
    const bool hasData =
        routeHasData(current, c.rows().isEmpty(), c.metrics().empty(), c.pending().isEmpty());
    if (routeShowsLoadingState(current, c.loading(), hasData)) {
        m_loadingText->setText(loadingMessageForRoute(current));
        m_content->setCurrentWidget(m_loadingState);
        return;
    }
    const RouteScreen screen = routeScreen(current);
    // The lists show their own failure (keeping the rows they have); the pages of figures read
    // through the controller show it here rather than an empty screen.
    const bool figuresPage =
        screen.kind == ScreenKind::dashboard || screen.kind == ScreenKind::simulator;
    if (figuresPage && !hasData && c.error()) {
        m_failureText->setText(*c.error());
        m_retry->setEnabled(!c.loading());
        m_content->setCurrentWidget(m_failureState);
        return;
    }
    // The settings screen's mode is fixed when it is built: general preferences are another
    // screen for the user.
    const bool settingsModeChanged = screen.kind == ScreenKind::institutionSettings && m_screen &&
                                     m_screenKind == screen.kind &&
                                     (screen.argument == QLatin1String("general-settings")) !=
                                         (m_screenArgument == QLatin1String("general-settings"));
    if (!m_screen || m_screenKind != screen.kind || settingsModeChanged) {
        QWidget* built = buildScreen(screen);
        if (m_screen) {
            m_content->removeWidget(m_screen);
            m_screen->deleteLater();
        }
        m_screen = built;
        m_screenKind = screen.kind;
        m_screenArgument = screen.argument;
        m_content->addWidget(m_screen);
        orderFocusChain();
    } else if (screen.argument != m_screenArgument) {
        m_screenArgument = screen.argument;
        applyArgument(screen);
    }
    if (m_screenKind == ScreenKind::riskCentre) {
        static_cast<RiskCentreBlock*>(m_screen)->update();
    }
    m_content->setCurrentWidget(m_screen);
}

QWidget* Workspace::buildScreen(const RouteScreen& screen) {
    Repository& repository = m_session.api();
    const auto reload = [this] { detached(load(), QStringLiteral("workspace reload")); };
    switch (screen.kind) {
    case ScreenKind::riskCentre:
        return new RiskCentreBlock(*m_controller, repository, reload, m_content);
    case ScreenKind::auditLog:
        return new AuditLogsView(repository, {}, m_content);
    case ScreenKind::portfolio:
        return new PortfolioView(repository, m_content);
    case ScreenKind::collections:
        return new CollectionsView(repository, m_content);
    case ScreenKind::creditProducts:
        return new CreditProductsView(repository, m_content);
    case ScreenKind::earnings:
        return new EarningsView(repository, m_content);
    case ScreenKind::finance:
        return new FinanceView(screen.argument, repository, m_content);
    case ScreenKind::report:
        return new ReportView(screen.argument, repository, m_content);
    case ScreenKind::administration:
        return new AdminView(screen.argument, repository, m_session.manager(), m_content);
    case ScreenKind::creditStages: {
        auto* view = new CreditStagesView(screen.argument, repository, roleText(), m_content);
        connectStageScreen(view);
        return view;
    }
    case ScreenKind::institutionSettings:
        return new InstitutionSettingsView(*m_settings, m_session.manager(),
                                           screen.argument == QLatin1String("general-settings"),
                                           m_content);
    case ScreenKind::dashboard:
        return new DashboardView(
            m_session, m_controller->metrics(), m_controller->dashboardRange(),
            [this](DashboardPeriod period) {
                m_controller->setDashboardRange(std::move(period));
                detached(load(), QStringLiteral("dashboard period"));
            },
            [this](const QString& key) { return canAccess(key); },
            [this](const QString& key) { detached(select(key), QStringLiteral("route change")); },
            false, m_content);
    case ScreenKind::simulator:
        return new SimulatorPanel(repository, m_content);
    case ScreenKind::reportsPage:
        return new ReportsPage(*this, m_content);
    case ScreenKind::pendingPage:
        return new PendingWritesPage(*this, m_content);
    case ScreenKind::clients:
        return new ClientsView(*this, clientActions(), m_content);
    case ScreenKind::accountingPeriods:
        return new AccountingPeriodsPage(*this, m_content);
    case ScreenKind::records: {
        auto* view = new GenericRecordsView(*m_controller, m_session.workspaceRole(), m_content);
        view->setRowActionHandler(
            [this](const QString& action, const Json& row) { handleRowAction(action, row); });
        return view;
    }
    }
    return unavailablePage(pageTitle(), m_content);
}

void Workspace::connectStageScreen(CreditStagesView* view) {
    const QPointer<CreditStagesView> screen(view);
    // The financing module edits its requests in the financing editor; every other module in
    // its stage form.
    const auto editor = [this, screen](std::optional<CreditCase> creditCase) {
        if (!screen) {
            return;
        }
        if (screen->stageKey() == QLatin1String("financing")) {
            detached(openFinancingEditor(DialogContext(this), &screen->controller(), &api(),
                                         std::move(creditCase)),
                     QStringLiteral("financing editor"));
        } else {
            detached(openStageForm(DialogContext(this), &screen->controller(), &api(),
                                   screen->stageKey(), std::move(creditCase)),
                     QStringLiteral("stage form"));
        }
    };
    connect(view, &CreditStagesView::createRequested, this, [editor] { editor(std::nullopt); });
    // The stage operations belong to the screen; they end with it.
    auto* actions = new StageActions(view, view->controller(), api(), roleText(), [screen] {
        if (screen) {
            screen->clearFilters();
        }
    });
    connect(view, &CreditStagesView::actionRequested, this,
            [editor, actions](const QString& action, const CreditCase& creditCase) {
                if (action == QLatin1String("edit")) {
                    editor(creditCase);
                } else if (action == QLatin1String("debt-confession")) {
                    detached(actions->documents().saveDebtConfession(creditCase),
                             QStringLiteral("debt confession"));
                } else {
                    detached(actions->run(action, creditCase), QStringLiteral("stage action"));
                }
            });
    connect(view, &CreditStagesView::reportRequested, this,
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

void Workspace::applyArgument(const RouteScreen& screen) {
    switch (screen.kind) {
    case ScreenKind::finance:
        static_cast<FinanceView*>(m_screen)->setArea(screen.argument);
        break;
    case ScreenKind::report:
        static_cast<ReportView*>(m_screen)->setKind(screen.argument);
        break;
    case ScreenKind::administration:
        static_cast<AdminView*>(m_screen)->setKind(screen.argument);
        break;
    case ScreenKind::creditStages:
        static_cast<CreditStagesView*>(m_screen)->setStageKey(screen.argument);
        break;
    default:
        // The records table and the clients lists paint from the controller on their own.
        break;
    }
}
