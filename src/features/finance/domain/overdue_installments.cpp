/*
 * Builds the rows of the overdue and upcoming instalment lists, and the urgency wording used for
 * their "due" cell. Both public lists run withDue over one loan's instalments, each with its own
 * test on the whole days from today to the due date. dueStatus turns those days into a level and a
 * text.
 */
#include "features/finance/domain/overdue_installments.h"

#include "core/domain/figures.h"
#include "features/credit/domain/instalment_dates.h"
#include "features/credit/domain/loan_payments.h"

#include <functional>

namespace {

QList<Json> withDue(const Json& loan, const QList<Json>& installments, const QDateTime& now,
                    const std::function<bool(qint64)>& keep) {
    // Days are counted between calendar dates, so the time of day in now has no effect.
    const QDate today = now.date();
    QList<Json> kept;
    for (const Json& installment : installments) {
        const std::optional<QDate> due = isoCalendarDate(textForm(member(installment, "due_date")));
        // An amount that cannot be read keeps its instalment on the list, shown as "—": only a
        // readable zero (or less) says it is settled.
        const std::optional<qint64> remaining = installmentRemainingFigure(installment);
        if (!due || (remaining && *remaining < 1)) {
            continue;
        }
        // Positive for a future date, negative for a past one. With today the 10th and a due date
        // of the 7th, days is -3 and days_past_due is 3.
        const qint64 days = today.daysTo(*due);
        if (!keep(days)) {
            continue;
        }
        // The loan's members and the six set below, in room made once: thousands of
        // instalments must not each grow their row and copy its members again.
        Json row = Json::object();
        if (loan.is_object()) {
            Json::object_t& members = row.get_ref<Json::object_t&>();
            members.reserve(loan.size() + 6);
            for (const auto& [key, value] : loan.get_ref<const Json::object_t&>()) {
                members.emplace_back(key, value);
            }
        }
        row["loan_code"] = member(loan, "code");
        row["installment_number"] = member(installment, "number");
        row["due_date"] = member(installment, "due_date");
        // figureValue keeps an unreadable remaining amount, so the row still lists and shows "—".
        row["remaining_cents"] = figureValue(remaining);
        row["days_until_due"] = days;
        row["days_past_due"] = days < 0 ? -days : 0;
        kept.append(std::move(row));
    }
    return kept;
}

} // namespace

QList<Json> overdueInstallments(const Json& loan, const QList<Json>& installments,
                                const QDateTime& now) {
    // Strictly before today, so an instalment due today goes to the upcoming list instead.
    return withDue(loan, installments, now, [](qint64 days) { return days < 0; });
}

QList<Json> upcomingInstallments(const Json& loan, const QList<Json>& installments,
                                 const QDateTime& now, int horizonDays) {
    // Both ends are included: with the default horizon of 30, days 0 through 30 are kept.
    return withDue(loan, installments, now,
                   [horizonDays](qint64 days) { return days >= 0 && days <= horizonDays; });
}

// Thresholds by days: -91 and below is critical, -31 to -90 severe, -1 to -30 late, 0 today, 1 to
// 7 this week, 8 and up upcoming. For example, -31 gives "Atraso grave · 31 dias".
DueStatus dueStatus(qint64 days) {
    const QString late = QString::number(-days);
    if (days < -90) {
        return {DueLevel::critical, QStringLiteral("Crítico · %1 dias em atraso").arg(late)};
    }
    if (days < -30) {
        return {DueLevel::severe, QStringLiteral("Atraso grave · %1 dias").arg(late)};
    }
    if (days < 0) {
        return {DueLevel::late, days == -1 ? QStringLiteral("Vencido · 1 dia")
                                           : QStringLiteral("Vencido · %1 dias").arg(late)};
    }
    if (days == 0) {
        return {DueLevel::today, QStringLiteral("Vence hoje")};
    }
    if (days > 7) {
        return {DueLevel::upcoming, QStringLiteral("A vencer em %1 dias").arg(days)};
    }
    return {DueLevel::week, days == 1 ? QStringLiteral("Vence em 1 dia")
                                      : QStringLiteral("Vence em %1 dias").arg(days)};
}
