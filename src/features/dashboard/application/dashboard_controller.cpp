/*
 * Holds the dashboard's chosen period and gives `FiguresController` a path builder that reads
 * `m_period` at each load, so every request uses the current period. `of` finds or creates one
 * controller per owner. `setPeriod` only notifies on a real change and leaves loading to the
 * caller.
 */
#include "features/dashboard/application/dashboard_controller.h"

DashboardController::DashboardController(std::function<Repository&()> repository,
                                         QObject* parent)
    : FiguresController(
          std::move(repository),
          [this] { return QStringLiteral("/dashboard?") + dashboardPeriodQuery(m_period); },
          parent),
      m_period(currentDashboardMonth()) {
    // `of` searches for this exact object name, so renaming it would make every call create a new
    // controller.
    setObjectName(QStringLiteral("dashboard-controller"));
}

DashboardController& DashboardController::of(QObject* owner,
                                             std::function<Repository&()> repository) {
    auto* held = owner->findChild<DashboardController*>(QStringLiteral("dashboard-controller"),
                                                        Qt::FindDirectChildrenOnly);
    if (!held) {
        held = new DashboardController(std::move(repository), owner);
    }
    return *held;
}

void DashboardController::setPeriod(DashboardPeriod period) {
    if (period == m_period) {
        return;
    }
    m_period = std::move(period);
    notifyChanged();
}
