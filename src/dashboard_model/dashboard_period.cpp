/*
 * Builds the dashboard's periods and their text. dashboardMonth turns a date or a moment into a
 * whole calendar month, and currentDashboardMonth applies it to the program's clock.
 * dashboardPeriodQuery writes a period as the query of the dashboard read. dashboardPeriodLabel
 * picks the shortest fitting label, using the shared long and short month names.
 */
#include "dashboard_model/dashboard_period.h"

#include "core/domain/clock.h"
#include "core/domain/formatters.h"

namespace {

// The spaced en dash that joins the two ends of a range.
const QString kRangeDash = QStringLiteral(" – ");

} // namespace

size_t qHash(const DashboardPeriod& period, size_t seed) noexcept {
    // Hashes both dates, so two periods that compare equal hash equally.
    return qHashMulti(seed, period.start, period.end);
}

const QStringList& dashboardMonthNames() {
    static const QStringList names{
        QStringLiteral("Janeiro"), QStringLiteral("Fevereiro"), QStringLiteral("Março"),
        QStringLiteral("Abril"),   QStringLiteral("Maio"),      QStringLiteral("Junho"),
        QStringLiteral("Julho"),   QStringLiteral("Agosto"),    QStringLiteral("Setembro"),
        QStringLiteral("Outubro"), QStringLiteral("Novembro"),  QStringLiteral("Dezembro"),
    };
    return names;
}

const QStringList& dashboardShortMonthNames() {
    // Built once from the long names: "Março" gives "Mar" and "Fevereiro" gives "Fev".
    static const QStringList names = [] {
        QStringList shortNames;
        for (const QString& name : dashboardMonthNames()) {
            shortNames.append(name.left(3));
        }
        return shortNames;
    }();
    return names;
}

DashboardPeriod dashboardMonth(QDate date) {
    const QDate first(date.year(), date.month(), 1);
    // February 2024 has 29 days, giving 2024-02-01 to 2024-02-29.
    return {first, QDate(date.year(), date.month(), first.daysInMonth())};
}

DashboardPeriod dashboardMonth(const QDateTime& moment) {
    return dashboardMonth(moment.toLocalTime().date());
}

DashboardPeriod currentDashboardMonth() {
    return dashboardMonth(Clock::now());
}

QString dashboardPeriodQuery(const DashboardPeriod& period) {
    return QStringLiteral("from=") + dateOnly(period.start) + QStringLiteral("&to=") +
           dateOnly(period.end);
}

QString dashboardShortDate(QDate date) {
    const int month = date.month();
    // An invalid date has month 0, so it shows its day number alone rather than indexing outside
    // the names.
    if (month < 1 || month > 12) {
        return QString::number(date.day());
    }
    return QString::number(date.day()) + QLatin1Char(' ') +
           dashboardShortMonthNames().at(month - 1);
}

QString dashboardPeriodLabel(const DashboardPeriod& period) {
    const QDate s = period.start;
    const QDate e = period.end;
    const QString year = QString::number(s.year());
    // The whole-month test runs first, so 2025-02-01 to 2025-02-28 reads "Fevereiro 2025". A
    // December 1–31 period is also caught here before the year test.
    if (s.isValid() && s.day() == 1 && dashboardMonth(s).end == e) {
        return dashboardMonthNames().at(s.month() - 1) + QLatin1Char(' ') + year;
    }
    if (s == QDate(s.year(), 1, 1) && e == QDate(s.year(), 12, 31)) {
        return year;
    }
    if (s == e) {
        return dashboardShortDate(s) + QLatin1Char(' ') + year;
    }
    if (s.year() == e.year()) {
        return dashboardShortDate(s) + kRangeDash + dashboardShortDate(e) + QLatin1Char(' ') + year;
    }
    // 2024-12-20 to 2025-01-05 gives "20 Dez 2024 – 5 Jan 2025".
    return dashboardShortDate(s) + QLatin1Char(' ') + year + kRangeDash + dashboardShortDate(e) +
           QLatin1Char(' ') + QString::number(e.year());
}
