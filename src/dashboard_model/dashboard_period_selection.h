#pragma once

#include "dashboard_model/dashboard_period.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The period picker's presets and its day selection, apart from the widgets.

struct DashboardPreset {
    QString label;
    DashboardPeriod period;
};
// "Este mês", "Mês anterior", "Últimos 30 dias" and "Este ano" for the day `today`.
QList<DashboardPreset> dashboardPresets(QDate today);

// The days marked on the picker's calendar and the month it shows.
class DashboardPeriodSelection {
public:
    explicit DashboardPeriodSelection(const DashboardPeriod& initial);

    QDate start() const { return m_start; }
    std::optional<QDate> end() const { return m_end; }
    // The first of the month the calendar shows.
    QDate visible() const { return m_visible; }
    // From `start` to `end`, or to `start` itself while only a first day is marked.
    DashboardPeriod period() const { return {m_start, m_end.value_or(m_start)}; }
    QString label() const { return dashboardPeriodLabel(period()); }

    // A tap ends the selection at `day` when only a first day is marked and `day` is not before
    // it; otherwise it begins a new selection at `day`.
    void tap(QDate day);
    void previousMonth() { m_visible = m_visible.addMonths(-1); }
    void nextMonth() { m_visible = m_visible.addMonths(1); }

    enum class DayMark { plain, endpoint, inside };
    DayMark mark(QDate day) const;

private:
    QDate m_start;
    std::optional<QDate> m_end;
    QDate m_visible;
};

// The empty cells before the 1st of the month in a Monday-first week (6 for a Sunday).
int leadingBlankDays(QDate firstOfMonth);
