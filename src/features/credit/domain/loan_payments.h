#pragma once

#include "core/domain/json.h"
#include "core/domain/payment_channels.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The two loan formats every screen shares: the body of a payment registration (POST "/payments")
// and one row of a loan's instalment plan (GET "/loans/<id>/installments").

// A payment as a form fills it in.
struct PaymentForm {
    // The payment account that receives the money.
    QString accountId;
    qint64 amountCents = 0;
    // One of `paymentMethods`.
    QString method;
    // The transfer's or mobile-money operation's reference; none when the user typed none.
    std::optional<QString> externalReference = std::nullopt;

    // {accountId, amountCents, method, externalReference (only when typed, trimmed)}: the form
    // values that `paymentBody` completes.
    Json toJson() const;
};

// The body of POST "/payments": the values in their order, then "loanId" last, replacing any
// "loanId" the values held (a form never decides which loan is paid). Values that are not a
// map count as none.
Json paymentBody(const Json& values, const QString& loanId);

// The cents still owed on an instalment row: its "remaining_cents" whenever the row states one
// (0 included: the instalment is settled, whatever principal, interest and paid say), else
// principal + interest - paid. Amounts are whole cents, a decimal rounded half away from zero.
// Every screen that tells open instalments from settled ones asks this.
qint64 installmentRemainingCents(const Json& row);
// The same as a figure on show: nothing when a member it needs was sent but cannot be read, or
// when principal + interest - paid leaves the 64-bit range (installmentRemainingCents reads an
// unreadable member as 0 and such a sum as 0).
std::optional<qint64> installmentRemainingFigure(const Json& row);

// One instalment of a loan's plan. Amounts are read from numbers or numeric texts; a missing or
// unreadable amount is 0.
struct InstallmentRow {
    // From 1; the plan is ordered by it.
    qint64 number = 0;
    // YYYY-MM-DD as the back end sent it.
    QString dueDate;
    qint64 principalCents = 0;
    qint64 interestCents = 0;
    qint64 paidCents = 0;
    // "remaining_cents" when the row carries it, else principal + interest - paid.
    qint64 remainingCents = 0;

    static InstallmentRow fromJson(const Json& row);
    static QList<InstallmentRow> fromRows(const QList<Json>& rows);

    bool operator==(const InstallmentRow&) const = default;
};
