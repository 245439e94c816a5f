#include "features/credit/domain/loan_payments.h"

Json PaymentForm::toJson() const {
    Json json{{"accountId", ss(accountId)}, {"amountCents", amountCents}, {"method", ss(method)}};
    if (externalReference && !externalReference->trimmed().isEmpty()) {
        json["externalReference"] = ss(externalReference->trimmed());
    }
    return json;
}

Json paymentBody(const Json& values, const QString& loanId) {
    Json body = values.is_object() ? values : Json::object();
    body.erase("loanId");
    body["loanId"] = ss(loanId);
    return body;
}

qint64 installmentRemainingCents(const Json& row) {
    const Json& remaining = member(row, "remaining_cents");
    if (!remaining.is_null()) {
        return intOf(remaining);
    }
    return intOf(member(row, "principal_cents")) + intOf(member(row, "interest_cents")) -
           intOf(member(row, "paid_cents"));
}

InstallmentRow InstallmentRow::fromJson(const Json& row) {
    InstallmentRow installment;
    installment.number = intOf(member(row, "number"));
    const Json& due = member(row, "due_date");
    installment.dueDate = due.is_string() ? qs(due.get<std::string>()) : QString();
    installment.principalCents = intOf(member(row, "principal_cents"));
    installment.interestCents = intOf(member(row, "interest_cents"));
    installment.paidCents = intOf(member(row, "paid_cents"));
    installment.remainingCents = installmentRemainingCents(row);
    return installment;
}

QList<InstallmentRow> InstallmentRow::fromRows(const QList<Json>& rows) {
    QList<InstallmentRow> installments;
    installments.reserve(rows.size());
    for (const Json& row : rows) {
        installments.append(fromJson(row));
    }
    return installments;
}
