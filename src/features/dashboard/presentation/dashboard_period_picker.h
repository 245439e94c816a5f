#pragma once

#include "kit/dialog_host.h"
#include "dashboard_model/dashboard_period_selection.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <optional>

class QAbstractButton;
class QLabel;

// The dialog of the dashboard's period chip: four presets that close it at once, and a month
// calendar on which the first and last day of a period are tapped, then "Aplicar".
class DashboardPeriodPicker : public KitDialog {
    Q_OBJECT
public:
    DashboardPeriodPicker(const DialogContext& context, const DashboardPeriod& initial,
                          QDate today);

    const DashboardPeriodSelection& selection() const { return m_selection; }
    // The period it closed with; none when cancelled.
    const std::optional<DashboardPeriod>& chosen() const { return m_chosen; }

    // Taps the day's cell when the calendar shows it.
    bool tapDay(QDate day);
    QString monthTitle() const;
    QString selectionLabel() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class DayCell;
    void choose(const DashboardPeriod& period);
    void refresh();
    void anchor();

    DashboardPeriodSelection m_selection;
    QDate m_today;
    std::optional<DashboardPeriod> m_chosen;
    QLabel* m_month = nullptr;
    QLabel* m_label = nullptr;
    QList<DayCell*> m_cells;
};

// Opens the picker anchored to the window's top right; the chosen period, else none.
QCoro::Task<std::optional<DashboardPeriod>>
pickDashboardPeriod(DialogContext context, DashboardPeriod initial, QDate today);
