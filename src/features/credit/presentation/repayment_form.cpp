/*
 * Builds the four fields of the repayment form in the order account, amount, channel, external
 * reference. A local helper sets only the key and label, and each field then gets its own extra
 * setting: a resource, the money type and initial amount, the channel options, or the optional
 * flag.
 */
#include "features/credit/presentation/repayment_form.h"

#include "core/domain/money.h"
#include "core/domain/payment_channels.h"

namespace {

Field field(QString key, QString label) {
    Field f;
    f.key = std::move(key);
    f.label = std::move(label);
    return f;
}

} // namespace

QList<Field> repaymentFields(std::optional<qint64> amountCents) {
    Field account = field(QStringLiteral("accountId"), QStringLiteral("Conta de recebimento"));
    account.resource = QStringLiteral("payment-accounts");
    Field amount = field(QStringLiteral("amountCents"), QStringLiteral("Montante (MT)"));
    amount.type = QStringLiteral("money");
    // Given 150000 cents, the field starts with moneyAmount's text for that amount; with no amount
    // it starts as an empty QString.
    amount.initial = amountCents ? moneyAmount(*amountCents) : QString();
    Field method = field(QStringLiteral("method"), QStringLiteral("Canal"));
    method.initial = QStringLiteral("cash");
    method.options = paymentChannels();
    Field reference =
        field(QStringLiteral("externalReference"), QStringLiteral("Referência externa"));
    reference.optional = true;
    return {account, amount, method, reference};
}
