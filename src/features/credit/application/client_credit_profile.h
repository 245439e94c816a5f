#pragma once

#include "core/domain/json.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The four values the financial analysis takes from the client instead of the analyst: income,
// expenses, the instalments the client already owes the institution, and a sentence on the
// client's credit history (or its risk assessment).
struct ClientCreditProfile {
    qint64 monthlyIncomeCents = 0;
    qint64 monthlyExpensesCents = 0;
    // Over the client's loans with something left to pay: each one's earliest open instalment.
    qint64 installmentDebtCents = 0;
    QString history;

    // `client`: the client row; `loans`: the client's loan rows in order; `instalmentsByLoan`:
    // a loan's instalment rows under the text of its "id"; `now`: the current local time.
    static ClientCreditProfile from(const Json& client, const QList<Json>& loans,
                                    const QHash<QString, QList<Json>>& instalmentsByLoan,
                                    const QDateTime& now);

    // The credit-history sentence of `total` loans of which `settled` are paid off and `overdue`
    // have instalments past their due date.
    static QString historyText(int total, int settled, int overdue);

    // "<label> (<score>/100) · <reason> · …" of a "/clients/<id>/risk" reply; empty when the
    // reply is not an object with a non-null "label".
    static QString riskText(const Json& risk);

    // An amount in cents as rows carry it (number or numeric text, whole or decimal), rounded
    // half away from zero; anything unreadable is 0.
    static qint64 cents(const Json& value);

    bool operator==(const ClientCreditProfile&) const = default;
};
