#pragma once

#include "dashboard_model/dashboard_period.h"
#include "shell_model/application/figures_controller.h"

class QObject;

// The dashboard's figures for the period the user chose, from "/dashboard?<period>". One lives
// as long as the shell that shows the dashboard (see `of`), so the period stays while the user
// works elsewhere.
class DashboardController : public FiguresController {
    Q_OBJECT
public:
    explicit DashboardController(std::function<Repository&()> repository,
                                 QObject* parent = nullptr);

    // The shell's controller: a child of `owner` found by its object name, made on first use.
    static DashboardController& of(QObject* owner, std::function<Repository&()> repository);

    const DashboardPeriod& period() const { return m_period; }
    // A new period; notifies when it changed. The caller loads.
    void setPeriod(DashboardPeriod period);

private:
    DashboardPeriod m_period;
};
