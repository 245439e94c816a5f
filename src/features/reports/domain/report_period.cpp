/*
 * Implements the rules of the report period picker. Each pick copies the current period, changes
 * the copy and returns it, so a refused pick leaves the caller's period untouched. Dates are built
 * at local midnight. The quarterly rules apply only when the caller says the period belongs to the
 * central bank's letter.
 */
#include "features/reports/domain/report_period.h"

#include <QTime>

namespace {

QDateTime midnight(QDate day) {
    return QDateTime(day, QTime(0, 0));
}

// Compares calendar days only, so a start later in the same day than the end is still accepted.
bool ordered(const ReportPeriod& period) {
    return period.start.date() <= period.end.date();
}

} // namespace

ReportPeriod ReportPeriod::startingAt(const QDateTime& now) {
    const QDate today = now.date();
    // The end is the moment itself rather than midnight, so it keeps the time of day.
    return {midnight(QDate(today.year(), today.month(), 1)), now, monthlyPeriodicity()};
}

QDateTime reportAddMonths(const QDateTime& date, int months) {
    const QDate day = date.date();
    const int t = (day.month() - 1) + months;
    // Floor division, so that -3 months from January lands in the year before.
    const int years = t >= 0 ? t / 12 : -((-t + 11) / 12);
    // December moved by 2 gives t = 13, so years is 1 and month is 13 - 12 + 1 = 2: February of
    // the next year.
    const int month = t - years * 12 + 1;
    const int year = day.year() + years;
    const int length = QDate(year, month, 1).daysInMonth();
    return midnight(QDate(year, month, qBound(1, day.day(), length)));
}

QDateTime reportNotAfterToday(const QDateTime& date, QDate today) {
    const QDateTime limit = midnight(today);
    return date > limit ? limit : date;
}

QString reportPeriodRefusal() {
    return QStringLiteral("A data inicial não pode ser posterior à data final.");
}

std::optional<ReportPeriod> pickReportStart(const ReportPeriod& period, QDate day, bool centralBank,
                                            QDate today) {
    ReportPeriod next = period;
    next.start = midnight(day);
    // A quarterly start after today is refused below, because its end is capped at today's
    // midnight.
    if (period.quarterly(centralBank)) {
        next.end = reportNotAfterToday(reportAddMonths(next.start, 3), today);
    } else if (day.year() == today.year() && day.month() == today.month()) {
        next.end = midnight(today);
    }
    if (!ordered(next)) {
        return std::nullopt;
    }
    return next;
}

std::optional<ReportPeriod> pickReportEnd(const ReportPeriod& period, QDate day, bool centralBank,
                                          QDate today) {
    ReportPeriod next = period;
    next.end = reportNotAfterToday(midnight(day), today);
    if (period.quarterly(centralBank)) {
        // The start is derived from the already capped end, so it sits three months before the end
        // that is actually kept.
        next.start = reportAddMonths(next.end, -3);
    }
    if (!ordered(next)) {
        return std::nullopt;
    }
    return next;
}

ReportPeriod setReportPeriodicity(const ReportPeriod& period, const QString& periodicity,
                                  QDate today) {
    ReportPeriod next = period;
    next.periodicity = periodicity;
    if (periodicity == ReportPeriod::quarterlyPeriodicity()) {
        // Here the end is left as it is; only the monthly branch caps it at today.
        next.start = reportAddMonths(next.end, -3);
    } else {
        const QDate end = next.end.date();
        next.start = midnight(QDate(end.year(), end.month(), 1));
        next.end = reportNotAfterToday(next.end, today);
    }
    return next;
}
