#pragma once

#include <QDate>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringList>

// The dashboard's period: whole local calendar days from `start` to `end`, both included. Its
// producers keep `start` not after `end`; the type itself checks nothing.
struct DashboardPeriod {
    QDate start;
    QDate end;

    // The dashboard reloads only when a picked period differs from the current one.
    bool operator==(const DashboardPeriod&) const = default;
};

size_t qHash(const DashboardPeriod& period, size_t seed = 0) noexcept;

// "Janeiro" … "Dezembro", and their three-letter forms "Jan" … "Dez".
const QStringList& dashboardMonthNames();
const QStringList& dashboardShortMonthNames();

// The calendar month of the date, from its first to its last day.
DashboardPeriod dashboardMonth(QDate date);
// The month of the moment's local calendar date; its time of day does not matter.
DashboardPeriod dashboardMonth(const QDateTime& moment);
// The month of today by the program's clock: the shell's first period.
DashboardPeriod currentDashboardMonth();

// "from=YYYY-MM-DD&to=YYYY-MM-DD": the query of the "/dashboard" read.
QString dashboardPeriodQuery(const DashboardPeriod& period);
// The day without a leading zero and the short month: "7 Mar".
QString dashboardShortDate(QDate date);
// "Março 2025" for a whole month, "2025" for a whole year, "7 Mar 2025" for one day,
// "14 Fev – 15 Mar 2025" within a year, "20 Dez 2024 – 5 Jan 2025" across years.
QString dashboardPeriodLabel(const DashboardPeriod& period);
