/*
 * Turns the earnings screen's period choices into labels and date ranges, and reads the figures
 * out of the earnings summary. `earningsPeriods` fixes the chip order, `earningsRange` maps a
 * period to dates around `now`, and `missingOnServer` tells a back end without earnings from other
 * failures.
 */
#include "features/finance/domain/earnings.h"

#include "core/domain/figures.h"

QString earningsPeriodLabel(EarningsPeriod period) {
    switch (period) {
    case EarningsPeriod::thisMonth:
        return QStringLiteral("Este mês");
    case EarningsPeriod::lastMonth:
        return QStringLiteral("Mês anterior");
    case EarningsPeriod::thisYear:
        return QStringLiteral("Este ano");
    case EarningsPeriod::last12:
        return QStringLiteral("Últimos 12 meses");
    }
    // Reached only for a value outside the enum.
    return {};
}

// Built once; the returned reference stays valid for the program's life.
const QList<EarningsPeriod>& earningsPeriods() {
    static const QList<EarningsPeriod> periods{EarningsPeriod::thisMonth, EarningsPeriod::lastMonth,
                                               EarningsPeriod::thisYear, EarningsPeriod::last12};
    return periods;
}

EarningsRange earningsRange(EarningsPeriod period, const QDateTime& now) {
    const QDate today = now.date();
    const QDate monthStart(today.year(), today.month(), 1);
    switch (period) {
    case EarningsPeriod::thisMonth:
        return {monthStart, today};
    case EarningsPeriod::lastMonth:
        // The whole previous month: on the 15th of March, the 1st of February to the day before
        // the 1st of March.
        return {monthStart.addMonths(-1), monthStart.addDays(-1)};
    case EarningsPeriod::thisYear:
        return {QDate(today.year(), 1, 1), today};
    // On the 15th of June, the 1st of June a year earlier plus 15 days gives the 16th of June.
    case EarningsPeriod::last12:
        // Day (d + 1) of the same month a year earlier, counted from its first day so that a
        // day the month lacks rolls over.
        return {QDate(today.year() - 1, today.month(), 1).addDays(today.day()), today};
    }
    // Reached only for a value outside the enum: this month.
    return {monthStart, today};
}

std::optional<qint64> earningsFigure(const Json& earnings, std::string_view key) {
    return figureIn(member(earnings, key));
}

QList<ExpenseCategoryFigure> expenseCategoryFigures(const Json& earnings) {
    QList<ExpenseCategoryFigure> figures;
    const Json& entries = member(earnings, "expensesByCategory");
    if (!entries.is_array()) {
        return figures;
    }
    for (const Json& entry : entries) {
        if (entry.is_object()) {
            // A "cents" member that is not a number gives an empty figure, not a skipped entry.
            figures.append({textForm(member(entry, "category")), figureIn(member(entry, "cents"))});
        }
    }
    return figures;
}

bool missingOnServer(const QString& errorText) {
    // Lower-cased first, so "Not Found" and "Cannot GET" also match.
    const QString text = errorText.toLower();
    return text.contains(QLatin1String("404")) || text.contains(QLatin1String("not found")) ||
           text.contains(QLatin1String("cannot get")) ||
           text.contains(QStringLiteral("não encontr"));
}
