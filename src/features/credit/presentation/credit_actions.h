#pragma once

#include "core/domain/json.h"
#include "kit/form_field.h"
#include "host/screen_host.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

// The credit operations of the shell's record lists: deciding a request, disbursing an approved
// one, a loan's instalment plan, receiving a payment on a loan and reversing a payment. Every
// write goes through the shell's `mutate` (one at a time, with its result dialog and reload).
// Each operation stops silently when its form is cancelled or the shell has gone meanwhile.
//
// The shell keeps one for its lifetime; the tasks hold only the shell's reference, so they may
// outlive this object.
class CreditActions {
public:
    explicit CreditActions(ScreenHost& host) : m_host(host) {}

    // A row menu value of the lists ("decide", "disburse", "schedule", "pay", "reverse") on
    // its row; any other value does nothing.
    QCoro::Task<> run(const QString& action, const Json& row) const;

    QCoro::Task<> decide(const Json& row) const;
    QCoro::Task<> disburse(const Json& row) const;
    QCoro::Task<> schedule(const Json& row) const;
    QCoro::Task<> pay(const Json& row) const;
    QCoro::Task<> reversePayment(const Json& row) const;

    // The payment form: receiving account, amount, channel, external reference.
    static QList<Field> paymentFields();
    // The decision form of a request in `stage`; none for a stage that no decision moves on.
    static std::optional<QList<Field>> decisionFields(const QString& stage);

private:
    static QCoro::Task<> decideRow(ScreenHostRef host, Json row);
    static QCoro::Task<> disburseRow(ScreenHostRef host, Json row);
    static QCoro::Task<> scheduleRow(ScreenHostRef host, Json row);
    static QCoro::Task<> payRow(ScreenHostRef host, Json row);
    static QCoro::Task<> reverseRow(ScreenHostRef host, Json row);

    ScreenHostRef m_host;
};
