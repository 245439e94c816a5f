/*
 * Turns a loan's instalment rows and the confirmed restructuring form into a RestructuringPlan and
 * the body sent for the adjustment. LoanPosition::fromInstallments splits what was paid into
 * principal and interest. fromForm checks the form, leaves by ApiFailure through `refuse` on any
 * bad input, and fixes the new capital and the interest brought forward. schedule puts a row for
 * what was already paid ahead of restructuredSchedule's instalments, and toPayload wraps that
 * schedule in previous and new snapshots. Both read the clock on each call, so the dates follow
 * the day they run.
 */
#include "features/credit/domain/restructuring_plan.h"

#include "core/domain/clock.h"
#include "core/domain/failures.h"
#include "features/credit/domain/credit_numbers.h"

#include <algorithm>
#include <cmath>

namespace {

// Every rejection in fromForm leaves through here, with a message meant for the user.
[[noreturn]] void refuse(const char* message) {
    throw ApiFailure(QString::fromUtf8(message));
}

QString textOf(const Json& values, std::string_view key, const QString& fallback = {}) {
    return readText(values, key, fallback);
}

} // namespace

LoanPosition LoanPosition::fromInstallments(const QList<Json>& rows) {
    LoanPosition position;
    qint64 principalTotal = 0;
    qint64 interestTotal = 0;
    for (const Json& row : rows) {
        const qint64 principal = readCents(row, "principal_cents");
        const qint64 interest = readCents(row, "interest_cents");
        // A negative payment is no payment; it must not raise what is owed.
        const qint64 paid = std::max<qint64>(readCents(row, "paid_cents"), 0);
        principalTotal += principal;
        interestTotal += interest;
        // Worked case: principal 1000, interest 200, paid 1100 gives 1000 principal and 100
        // interest paid. Paid 1500 gives 1000 and 200, and the extra 300 counts for neither. A
        // negative interest caps the interest part at 0.
        position.paidPrincipalCents += std::min(paid, principal);
        position.paidInterestCents +=
            paid > principal
                ? std::clamp<qint64>(paid - principal, 0, std::max<qint64>(interest, 0))
                : 0;
    }
    // Totals minus paid parts, summed over all rows, so one overpaid row never offsets another
    // row's debt.
    position.outstandingPrincipalCents = principalTotal - position.paidPrincipalCents;
    position.unpaidInterestCents = interestTotal - position.paidInterestCents;
    return position;
}

RestructuringPlan RestructuringPlan::fromForm(const CreditCase& creditCase, const QList<Json>& rows,
                                              const Json& selections, const Json& texts) {
    requireCreditCaseId(creditCase);

    // The term option value "360:2.00:months:12" gives 360 days and rate 2.0. A value without a
    // second part, or with an unreadable one, leaves the rate at -1 and is refused below.
    const QStringList term = textOf(selections, "term").split(QLatin1Char(':'));
    const qint64 termDays = wholeNumber(term.value(0)).value_or(0);
    const double rate = term.size() >= 2 ? decimalNumber(term.at(1)).value_or(-1.0) : -1.0;
    if (termDays < 1 || rate < 0) {
        refuse("Escolha o prazo do tipo de crédito para a reestruturação.");
    }

    const QString type = textOf(selections, "reason", QStringLiteral("hardship"));
    // A blank or unreadable entry counts as no grace, 0 days. Only "grace" then refuses it.
    const qint64 graceDays = wholeNumber(textOf(texts, "graceDays").trimmed()).value_or(0);
    if (graceDays < 0 || graceDays > 365) {
        refuse("Indique uma carência entre 0 e 365 dias.");
    }
    if (type == QLatin1String("grace") && graceDays < 1) {
        refuse("Indique quantos dias o cliente fica sem pagar.");
    }
    const QString justification = textOf(texts, "justification");
    // The length check trims, but the justification is kept exactly as typed.
    if (type == QLatin1String("waiver") && justification.trimmed().size() < 3) {
        refuse("Indique o motivo do perdão de juros e mora.");
    }

    const LoanPosition position = LoanPosition::fromInstallments(rows);
    const bool renewal = type == QLatin1String("renewal");
    // Only a renewal folds the unpaid interest into the new capital.
    const qint64 newCapital =
        renewal ? position.outstandingPrincipalCents + position.unpaidInterestCents
                : position.outstandingPrincipalCents;
    if (newCapital < 1) {
        refuse("O crédito seleccionado não tem capital em dívida para reestruturar.");
    }

    RestructuringPlan plan;
    plan.creditCase = creditCase;
    plan.adjustmentType = type;
    plan.frequency = textOf(selections, "frequency", QStringLiteral("monthly"));
    plan.justification = justification;
    plan.position = position;
    plan.newCapitalCents = newCapital;
    // Interest brought forward is 0 for a renewal, already in the capital, and for a waiver,
    // forgiven. Every other type carries the whole unpaid interest.
    plan.carriedInterestCents =
        renewal || type == QLatin1String("waiver") ? 0 : position.unpaidInterestCents;
    plan.termDays = termDays;
    plan.graceDays = graceDays;
    plan.rate = rate;
    return plan;
}

double RestructuringPlan::effectiveRate() const {
    // A waiver keeps the chosen rate on the plan but schedules and reports 0.
    return adjustmentType == QLatin1String("waiver") ? 0.0 : rate;
}

QString RestructuringPlan::reason() const {
    const QString label = restructuringReason(adjustmentType);
    // Only an exactly empty justification is dropped. One of blanks alone is still appended after
    // the dash.
    return justification.isEmpty() ? label : label + QStringLiteral(" — ") + justification;
}

QList<ScheduleRow> RestructuringPlan::schedule() const {
    // Today's date is both the paid row's date and the start of the new instalments.
    const QDate today = Clock::now().date();
    const int periods = restructuringPeriods(termDays, frequency);
    QList<ScheduleRow> fresh = restructuredSchedule(frequency, graceDays, periods, newCapitalCents,
                                                    termDays, today, effectiveRate());
    QList<ScheduleRow> rows;
    rows.reserve(fresh.size() + 1);
    // The paid row depends on paid principal only: a position with interest paid but no principal
    // paid gets no such row.
    const bool paidRow = position.paidPrincipalCents > 0;
    if (paidRow) {
        rows.append({1, today, position.paidPrincipalCents, position.paidInterestCents});
    }
    for (qsizetype i = 0; i < fresh.size(); ++i) {
        ScheduleRow row = fresh.at(i);
        // With the paid row present, the new instalments are numbered from 2.
        row.number = int(i) + 1 + (paidRow ? 1 : 0);
        if (i == 0) {
            // All interest brought forward lands on the first new instalment, on top of its own
            // interest.
            row.interestCents += carriedInterestCents;
        }
        rows.append(row);
    }
    return rows;
}

Json RestructuringPlan::toPayload() const {
    Json scheduleRows = Json::array();
    for (const ScheduleRow& row : schedule()) {
        scheduleRows.push_back(row.toJson());
    }
    Json previous = Json::object();
    // Paid plus outstanding principal is the instalments' total principal.
    previous["principalCents"] = position.paidPrincipalCents + position.outstandingPrincipalCents;
    previous["outstandingPrincipalCents"] = position.outstandingPrincipalCents;
    previous["unpaidInterestCents"] = position.unpaidInterestCents;
    previous["balanceCents"] = position.outstandingPrincipalCents + position.unpaidInterestCents;
    previous["months"] = creditCase.months;
    previous["status"] = ss(creditCase.status);

    Json next = Json::object();
    // The new total keeps the principal already paid and adds the new capital.
    next["principalCents"] = position.paidPrincipalCents + newCapitalCents;
    next["newCapitalCents"] = newCapitalCents;
    next["carriedInterestCents"] = carriedInterestCents;
    // Whole months rounded up: 45 days become 2.
    next["months"] = ceilDiv(termDays, 30);
    next["termDays"] = termDays;
    // The rate actually scheduled, so 0 for a waiver.
    next["monthlyRate"] = effectiveRate();
    next["paymentFrequency"] = ss(frequency);
    next["graceDays"] = graceDays;
    next["adjustmentType"] = ss(adjustmentType);
    next["schedule"] = std::move(scheduleRows);

    Json body = Json::object();
    body["loanId"] = ss(creditCase.id);
    body["reason"] = ss(reason());
    body["previousSnapshot"] = std::move(previous);
    body["newSnapshot"] = std::move(next);
    return body;
}
