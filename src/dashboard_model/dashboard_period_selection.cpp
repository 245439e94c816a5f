/*
 * Holds the period picker's state. dashboardPresets builds ready periods from a given day.
 * DashboardPeriodSelection keeps a start, an optional end and the shown month, changes them on
 * taps and month steps, and marks each calendar day from the current start and end.
 */
#include "dashboard_model/dashboard_period_selection.h"

QList<DashboardPreset> dashboardPresets(QDate today) {
    // Stepping back from the 1st always lands on the 1st of the previous month.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    return {
        {QStringLiteral("Este mês"), dashboardMonth(today)},
        {QStringLiteral("Mês anterior"), dashboardMonth(firstOfMonth.addMonths(-1))},
        {QStringLiteral("Últimos 30 dias"), {today.addDays(-29), today}},
        {QStringLiteral("Este ano"), {QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)}},
    };
}

DashboardPeriodSelection::DashboardPeriodSelection(const DashboardPeriod& initial)
    : m_start(initial.start), m_end(initial.end),
      m_visible(initial.start.year(), initial.start.month(), 1) {}

void DashboardPeriodSelection::tap(QDate day) {
    // With start 10 and no end, a tap on 15 gives 10–15. A tap on 12 after that begins a new
    // selection at 12.
    if (!m_end && day >= m_start) {
        m_end = day;
    } else {
        m_start = day;
        m_end.reset();
    }
}

DashboardPeriodSelection::DayMark DashboardPeriodSelection::mark(QDate day) const {
    const QDate last = m_end.value_or(m_start);
    if (day == m_start || day == last) {
        return DayMark::endpoint;
    }
    return day > m_start && day < last ? DayMark::inside : DayMark::plain;
}

int leadingBlankDays(QDate firstOfMonth) {
    // dayOfWeek runs from Monday = 1 to Sunday = 7.
    return firstOfMonth.dayOfWeek() - 1;
}
