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

AdminView::AdminView(const QString& kind, Repository&, bool, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("admin-") + kind), parent) {}

void AdminView::setKind(const QString& kind) {
    setTitle(titleOf(QStringLiteral("admin-") + kind));
}

AuditLogsView::AuditLogsView(Repository&, QList<Json>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("audit")), parent) {}

RiskCenterView::RiskCenterView(QList<Json>, Repository&, std::function<void()>, QWidget* parent)
    : UnavailableScreen(titleOf(QStringLiteral("risk-scores")), parent) {}

void registerPlaceholderRoutes(RouteRegistry& registry) {
    const ScreenFactory riskCentreScreen = [](const ScreenBuild& build) -> ScreenInstance {
        WorkspaceHost& host = WorkspaceHost::of(build);
        const auto reload = [&host] { detached(host.load(), QStringLiteral("workspace reload")); };
        return {new RiskCentreBlock(host.controller(), host.api(), reload, build.parent), {}};
    };
    const ScreenFactory auditLogScreen = [](const ScreenBuild& build) -> ScreenInstance {
        return {new AuditLogsView(build.host.api(), {}, build.parent), {}};
    };
    const ScreenFactory administrationScreen = [](const ScreenBuild& build) {
        return screenWithSetter(
            new AdminView(build.argument, build.host.api(), build.host.manager(), build.parent),
            &AdminView::setKind);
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
