/*
 * Registers the dashboard route and builds its screen. The factory fetches the shell-wide
 * controller through `DashboardController::of` and wraps it in a `DashboardScreen`. Depending on
 * the controller's state, the screen shows a loading text, a failure notice with a retry, and/or
 * the `DashboardView`. The view's callbacks reach the host through a `ScreenHostRef` and the
 * controller through a `QPointer`, and act only while both are still valid. A period change sets
 * the period on the controller, then asks the host to load. Every change notice from the
 * controller reruns `applyState`.
 */
#include "features/dashboard/dashboard_routes.h"

#include "core/async/detached.h"
#include "core/async/notifier.h"
#include "host/route_registry.h"
#include "host/screen_host.h"
#include "kit/failure_notice.h"
#include "kit/kit_text.h"
#include "theme/app_theme.h"
#include "features/dashboard/application/dashboard_controller.h"
#include "features/dashboard/presentation/dashboard_view.h"
#include "shell_model/domain/workspace_sections.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dashboard with its loading text and failure: the figures stay shown while a reload runs
// or after it failed, and a first read that failed says so with a retry.
class DashboardScreen : public QWidget {
public:
    DashboardScreen(ScreenHost& host, DashboardController& controller, QWidget* parent)
        : QWidget(parent), m_controller(&controller) {
        setObjectName(QStringLiteral("dashboard-screen"));
        // Copied into the view's callbacks so they can check whether the screen is still mounted
        // before using the host.
        const ScreenHostRef ref(host);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);

        m_loading = kitLabel(loadingMessageForRoute(QStringLiteral("dashboard")), 15, 500,
                             activeTokens().muted, Qt::AlignCenter, std::nullopt, this);
        m_loading->setObjectName(QStringLiteral("dashboard-loading"));
        column->addWidget(m_loading);

        m_failure = new FailureNotice(FailureNotice::Shape::stacked, this);
        m_failure->setObjectName(QStringLiteral("dashboard-failure"));
        m_failure->setPartNames(QStringLiteral("dashboard-failure-message"),
                                QStringLiteral("dashboard-retry"));
        m_failure->setMessageStyle(15, 500, activeTokens().ink);
        m_failure->layout()->setContentsMargins(0, 24, 0, 0);
        m_failure->layout()->setSpacing(12);
        column->addWidget(m_failure);
        // Retry does nothing if the controller has already been destroyed. Otherwise it starts the
        // controller's load from the button without blocking the interface.
        connect(m_failure, &FailureNotice::retryRequested, this, [this] {
            if (m_controller) {
                detached(m_controller->load(), QStringLiteral("dashboard retry"));
            }
        });

        // The view starts with the controller's current figures and period, so a kept period is
        // shown at once.
        m_view = new DashboardView(
            host.session(), controller.metrics(), controller.period(),
            [ref, held = QPointer<DashboardController>(&controller)](DashboardPeriod period) {
                // `setPeriod` only updates the period and notifies. The load runs through the
                // host, and the path builder then reads the new period.
                if (held && ref.mounted()) {
                    held->setPeriod(std::move(period));
                    detached(ref->load(), QStringLiteral("dashboard period"));
                }
            },
            [ref](const QString& key) { return ref.mounted() && ref->canAccess(key); },
            [ref](const QString& key) {
                if (ref.mounted()) {
                    detached(ref->select(key), QStringLiteral("route change"));
                }
            },
            this);
        column->addWidget(m_view, 1);

        connect(&controller, &Notifier::changed, this, [this] { applyState(); });
        // The rights may change (a route scope arrived): the blocks follow them.
        connect(&host.changes(), &Notifier::changed, m_view, &DashboardView::followAccess);
        applyState();
    }

private:
    // There are three cases. With no figures and a load running, only the loading text shows. With
    // an error and no load running, the failure shows. With figures present, the view shows. For
    // example, a failed reload after figures were shown leaves both the failure notice and the
    // view visible. Retry stays disabled while a load runs.
    void applyState() {
        const DashboardController& c = *m_controller;
        const bool empty = c.metrics().empty();
        m_loading->setVisible(empty && c.loading());
        m_failure->setVisible(c.error().has_value() && !c.loading());
        if (c.error()) {
            m_failure->setMessage(*c.error());
        }
        m_failure->retryButton()->setEnabled(!c.loading());
        m_view->setVisible(!empty);
        // The view is refilled only when the figures or the period differ from what it already
        // shows, so repeated change notices do not rebuild it.
        if (!empty && (c.metrics() != m_view->metrics() ||
                       !(c.period() == m_view->dashboardRange()))) {
            m_view->setData(c.metrics(), c.period());
        }
    }

    QPointer<DashboardController> m_controller;
    QLabel* m_loading = nullptr;
    FailureNotice* m_failure = nullptr;
    DashboardView* m_view = nullptr;
};

} // namespace

void registerDashboardRoutes(RouteRegistry& registry) {
    // The controller lives with the shell, so the chosen period stays while the user works
    // elsewhere; a new screen waits for its own figures.
    const ScreenFactory dashboardScreen = [](const ScreenBuild& build) -> ScreenInstance {
        // The repository is resolved through the host on every call rather than captured once.
        ScreenHost* host = &build.host;
        DashboardController& controller = DashboardController::of(
            host->context(), [host]() -> Repository& { return host->api(); });
        controller.forgetFigures();
        auto* screen = new DashboardScreen(*host, controller, build.parent);
        return {screen, {}, reloadOf(&controller)};
    };
    registry.add({.key = "dashboard",
                  .title = "Início",
                  .destination = true,
                  .icon = 62022,
                  .menu = MenuEntry{.group = MenuGroup::start,
                                    .label = "Início",
                                    .icon = {0xF481, 0xF488}},
                  .loadingText = "A carregar o painel…",
                  .roles = {"manager", "analyst", "guarantor", "operator"},
                  .data = RouteData::screen,
                  .searchField = false,
                  .screen = "dashboard",
                  .create = dashboardScreen});
}
