#pragma once

#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/restructuring.h"

#include <QList>
#include <QString>

// What a loan's instalments add up to. Each instalment's payment covers its principal first,
// then its interest; anything paid beyond both counts for neither.
struct LoanPosition {
    qint64 paidPrincipalCents = 0;
    qint64 paidInterestCents = 0;
    qint64 outstandingPrincipalCents = 0;
    qint64 unpaidInterestCents = 0;

    // Reads "principal_cents", "interest_cents" and "paid_cents" of "/loans/<id>/installments"
    // rows (numbers or numeric texts, rounded half away from zero; unreadable ones count 0).
    static LoanPosition fromInstallments(const QList<Json>& rows);

    bool operator==(const LoanPosition&) const = default;
};

// The new conditions of a loan, built from the confirmed restructuring form (any type but
// "topup") and sent once as the body of "/loan-adjustments".
struct RestructuringPlan {
    CreditCase creditCase;
    QString adjustmentType;
    // "monthly", "biweekly", "weekly" or "single"; anything else is scheduled monthly.
    QString frequency;
    // As typed.
    QString justification;
    LoanPosition position;
    qint64 newCapitalCents = 0;
    qint64 carriedInterestCents = 0;
    qint64 termDays = 0;
    qint64 graceDays = 0;
    // Percent per instalment period, as the chosen term option gives it (kept for "waiver" too).
    double rate = 0.0;

    // `selections`: the form's drop-down values by key ("term", "reason", "frequency");
    // `texts`: its typed values ("graceDays", "justification"). Fails with ApiFailure (status 0)
    // and the message for the user when the case has no valid identifier or the form or the
    // loan do not allow a plan.
    static RestructuringPlan fromForm(const CreditCase& creditCase, const QList<Json>& rows,
                                      const Json& selections, const Json& texts);

    // 0 for a waiver, else `rate`.
    double effectiveRate() const;
    // The type's reason text, then " — " and the justification when there is one.
    QString reason() const;
    // Today's row of what was already paid (when any principal was), then the new instalments
    // from the clock's date; the first new one also carries the interest brought forward.
    QList<ScheduleRow> schedule() const;
    // {loanId, reason, previousSnapshot, newSnapshot}; the schedule is dated by the clock now.
    Json toPayload() const;
};
