/*
 * Builds the body for registering a loan payment and reads instalment rows into typed values.
 * PaymentForm::toJson gives the form's values, and paymentBody then sets "loanId" from the caller.
 * What is still owed comes from a non-null "remaining_cents" when the row has one, else from
 * principal + interest - paid through `owed`. The cents version turns an absent result into 0,
 * while the figure version keeps it absent. InstallmentRow::fromJson uses the cents version.
 */
#include "features/credit/domain/loan_payments.h"

#include "core/domain/figures.h"

#include <limits>

Json PaymentForm::toJson() const {
    Json json{{"accountId", ss(accountId)}, {"amountCents", amountCents}, {"method", ss(method)}};
    // A reference typed as blanks alone is left out, just like one never typed.
    if (externalReference && !externalReference->trimmed().isEmpty()) {
        json["externalReference"] = ss(externalReference->trimmed());
    }
    return json;
}

Json paymentBody(const Json& values, const QString& loanId) {
    // Arrays, nulls and scalars give a body holding only "loanId".
    Json body = values.is_object() ? values : Json::object();
    // Erasing first makes the assignment add a new entry rather than overwrite the old one in
    // place, so an insertion-ordered Json puts "loanId" last.
    body.erase("loanId");
    body["loanId"] = ss(loanId);
    return body;
}

namespace {

// principal + interest - paid over figures already read; nothing past the 64-bit range.
std::optional<qint64> owed(const std::optional<qint64>& principal,
                           const std::optional<qint64>& interest,
                           const std::optional<qint64>& paid) {
    // A missing paid amount gives nothing. Negating the lowest qint64 would overflow, so that
    // value gives nothing too.
    if (!paid || *paid == std::numeric_limits<qint64>::min()) {
        return std::nullopt;
    }
    return checkedAdd(checkedAdd(principal, interest), -*paid);
}

} // namespace

qint64 installmentRemainingCents(const Json& row) {
    const Json& remaining = member(row, "remaining_cents");
    if (!remaining.is_null()) {
        // A stated remainder wins even when it is 0.
        return intOf(remaining);
    }
    // When `owed` gives nothing (a member missing or the sum out of range), the row counts as
    // settled: 0.
    return owed(intOf(member(row, "principal_cents")), intOf(member(row, "interest_cents")),
                intOf(member(row, "paid_cents")))
        .value_or(0);
}

std::optional<qint64> installmentRemainingFigure(const Json& row) {
    const Json& remaining = member(row, "remaining_cents");
    if (!remaining.is_null()) {
        // `figureIn` may give nothing for a member that cannot be read, and that absence is passed
        // on.
        return figureIn(remaining);
    }
    return owed(figureIn(member(row, "principal_cents")), figureIn(member(row, "interest_cents")),
                figureIn(member(row, "paid_cents")));
}

InstallmentRow InstallmentRow::fromJson(const Json& row) {
    InstallmentRow installment;
    installment.number = intOf(member(row, "number"));
    const Json& due = member(row, "due_date");
    // A due date that is not a string, such as a number or null, becomes an empty text.
    installment.dueDate = due.is_string() ? qs(due.get<std::string>()) : QString();
    installment.principalCents = intOf(member(row, "principal_cents"));
    installment.interestCents = intOf(member(row, "interest_cents"));
    installment.paidCents = intOf(member(row, "paid_cents"));
    // Goes through installmentRemainingCents, so a row stating "remaining_cents" 0 keeps 0
    // whatever its other amounts say.
    installment.remainingCents = installmentRemainingCents(row);
    return installment;
}

QList<InstallmentRow> InstallmentRow::fromRows(const QList<Json>& rows) {
    QList<InstallmentRow> installments;
    // One InstallmentRow per row, in the rows' order.
    installments.reserve(rows.size());
    for (const Json& row : rows) {
        installments.append(fromJson(row));
    }
    return installments;
}
