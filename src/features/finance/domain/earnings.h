#pragma once

#include "core/domain/json.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <string_view>

// The periods the earnings screen offers, in chip order.
enum class EarningsPeriod { thisMonth, lastMonth, thisYear, last12 };

// "Este mês", "Mês anterior", "Este ano", "Últimos 12 meses".
QString earningsPeriodLabel(EarningsPeriod period);
const QList<EarningsPeriod>& earningsPeriods();

struct EarningsRange {
    QDate from;
    QDate to;
    bool operator==(const EarningsRange&) const = default;
};
// The dates of a period on `now`'s day: this month and this year run to today, the previous
// month is whole, the last twelve months start the day after today's date a year earlier (a date
// the month lacks rolls over into the next month: 29 February gives 2 March).
EarningsRange earningsRange(EarningsPeriod period, const QDateTime& now);

// A member of the earnings summary in whole cents: a number or the text of one, rounded half
// away from zero; 0 when absent, nothing when sent but not a number (shown "—").
std::optional<qint64> earningsFigure(const Json& earnings, std::string_view key);

struct ExpenseCategoryFigure {
    QString category;
    std::optional<qint64> cents = 0;
    bool operator==(const ExpenseCategoryFigure&) const = default;
};
// The entries of "expensesByCategory" in reply order; entries that are not objects are skipped,
// and a member that is not a list gives none.
QList<ExpenseCategoryFigure> expenseCategoryFigures(const Json& earnings);

// Whether a failure's text says the back end does not know the earnings yet ("404",
// "not found", "cannot get", "não encontr").
bool missingOnServer(const QString& errorText);
