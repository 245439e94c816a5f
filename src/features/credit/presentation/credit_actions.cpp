/*
 * Turns a row menu value into one credit operation on the shell. `run` dispatches to a public
 * method, which hands the shell reference and a copy of the row to a static coroutine. Each
 * coroutine checks the row's identifier, asks for a form through `askForm` and passes a
 * WriteRequest from CreditCommands to the shell through `send`; scheduling instead fetches the
 * instalments and shows them with `showInstallmentPlan`. The shell's `mounted()` is checked before
 * it is touched and again after awaits, because a dialog or request may outlive the screen.
 */
#include "features/credit/presentation/credit_actions.h"

#include "data/application/failure_message.h"
#include "core/domain/money.h"
#include "core/domain/payment_channels.h"
#include "core/domain/record_display.h"
#include "data/localization/user_messages.h"
#include "kit/record_form.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/presentation/credit_actions_plan.h"

#include <optional>

namespace {

// An already finished task, so `run` returns something awaitable for an unknown action.
QCoro::Task<> nothing() {
    co_return;
}

// A Field with only its key and label set; callers fill in type, initial value, options and
// optionality afterwards.
Field field(QString key, QString label) {
    Field f;
    f.key = std::move(key);
    f.label = std::move(label);
    return f;
}

// Every account picker shares the key "accountId" and reads its choices from the
// "payment-accounts" resource; only the label differs between payment and disbursement.
Field accountField(QString label) {
    Field account = field(QStringLiteral("accountId"), std::move(label));
    account.resource = QStringLiteral("payment-accounts");
    return account;
}

// The stage a decision moves a request on to.
std::optional<QString> decisionTarget(const QString& stage) {
    // The order is documentation, analysis, committee, approved; approved, rejected or any unknown
    // stage yields none, so decideRow stops without a form or feedback.
    if (stage == QLatin1String("documentation")) {
        return QStringLiteral("analysis");
    }
    if (stage == QLatin1String("analysis")) {
        return QStringLiteral("committee");
    }
    if (stage == QLatin1String("committee")) {
        return QStringLiteral("approved");
    }
    return std::nullopt;
}

// The row's own identifier as one path segment; none when the row has none, so that no request
// goes to the collection instead of the record.
// The row's identifier; nothing when it has none (a write would address the collection).
std::optional<QString> rowId(const Json& row) {
    const QString id = textForm(member(row, "id")).trimmed();
    if (id.isEmpty()) {
        return std::nullopt;
    }
    return id;
}

// Through the shell's one-at-a-time write.
QCoro::Task<> send(ScreenHostRef host, WriteRequest write) {
    co_await host->mutate(std::move(write.method), std::move(write.path), std::move(write.body));
}

QCoro::Task<> refuseRow(ScreenHostRef host) {
    // Feedback needs a live shell; once it has gone, the refusal is dropped silently.
    if (host.mounted()) {
        co_await host->feedback(invalidIdentifierMessage(), false,
                                QStringLiteral("Operação não concluída"));
    }
}

// The record form over the shell's repository; none when cancelled or the shell has gone.
QCoro::Task<std::optional<Json>> askForm(ScreenHostRef host, QString title, QList<Field> fields) {
    if (!host.mounted()) {
        co_return std::nullopt;
    }
    std::optional<Json> values =
        co_await form(DialogContext(host->context()), host->api(), title, fields);
    // Checked again after the dialog: the shell may have been torn down while it was open, and its
    // values would then have nowhere to go.
    if (!values || !host.mounted()) {
        co_return std::nullopt;
    }
    co_return values;
}

} // namespace

QList<Field> CreditActions::paymentFields() {
    Field amount = field(QStringLiteral("amountCents"), QStringLiteral("Montante (MT)"));
    amount.type = QStringLiteral("money");
    Field method = field(QStringLiteral("method"), QStringLiteral("Canal"));
    // The channel starts at "cash"; the reference is optional in the form itself, and its label
    // states the rule for other channels.
    method.initial = QStringLiteral("cash");
    method.options = paymentChannels();
    Field reference = field(QStringLiteral("externalReference"),
                            QStringLiteral("Referência externa (obrigatória fora de caixa)"));
    reference.optional = true;
    return {accountField(QStringLiteral("Conta de recebimento")), amount, method, reference};
}

std::optional<QList<Field>> CreditActions::decisionFields(const QString& stage) {
    const std::optional<QString> next = decisionTarget(stage);
    if (!next) {
        return std::nullopt;
    }
    Field decision = field(QStringLiteral("stage"), QStringLiteral("Decisão"));
    // For a request in "analysis" the choice starts at "committee", labelled by recordDisplay,
    // with "rejected" ("Recusar") as the only alternative.
    decision.initial = *next;
    decision.options = FieldOptions{{*next, recordDisplay(QStringLiteral("stage"), ss(*next))},
                                    {QStringLiteral("rejected"), QStringLiteral("Recusar")}};
    Field reason =
        field(QStringLiteral("reason"), QStringLiteral("Motivo (obrigatório para recusar)"));
    reason.optional = true;
    return QList<Field>{decision, reason};
}

QCoro::Task<> CreditActions::run(const QString& action, const Json& row) const {
    // Each branch returns the task of a method without awaiting it, so `run` itself is not a
    // coroutine and the caller owns the returned task.
    if (action == QLatin1String("decide")) {
        return decide(row);
    }
    if (action == QLatin1String("disburse")) {
        return disburse(row);
    }
    if (action == QLatin1String("schedule")) {
        return schedule(row);
    }
    if (action == QLatin1String("pay")) {
        return pay(row);
    }
    if (action == QLatin1String("reverse")) {
        return reversePayment(row);
    }
    return nothing();
}

QCoro::Task<> CreditActions::decide(const Json& row) const {
    // The static coroutine takes the row by value, so its frame keeps its own copy and the
    // caller's row need not outlive the call.
    return decideRow(m_host, row);
}

QCoro::Task<> CreditActions::disburse(const Json& row) const {
    return disburseRow(m_host, row);
}

QCoro::Task<> CreditActions::schedule(const Json& row) const {
    return scheduleRow(m_host, row);
}

QCoro::Task<> CreditActions::pay(const Json& row) const {
    return payRow(m_host, row);
}

QCoro::Task<> CreditActions::reversePayment(const Json& row) const {
    return reverseRow(m_host, row);
}

QCoro::Task<> CreditActions::decideRow(ScreenHostRef host, Json row) {
    // The stage test comes first: a row that no decision moves on is ignored without the
    // identifier check or any feedback.
    const std::optional<QList<Field>> fields = decisionFields(readText(row, "stage"));
    if (!fields) {
        co_return;
    }
    const std::optional<QString> id = rowId(row);
    if (!id) {
        co_await refuseRow(host);
        co_return;
    }
    std::optional<Json> values =
        co_await askForm(host, QStringLiteral("Decisão do pedido"), *fields);
    if (!values) {
        co_return;
    }
    // The version as the list received it.
    co_await send(host, CreditCommands::decisionWrite(*id, std::move(*values),
                                                      member(row, "version")));
}

QCoro::Task<> CreditActions::disburseRow(ScreenHostRef host, Json row) {
    const std::optional<QString> id = rowId(row);
    if (!id) {
        co_await refuseRow(host);
        co_return;
    }
    // Only the disbursement account is asked; the amount is shown in the title from the row's
    // "amount_cents", not entered.
    const QString title =
        QStringLiteral("Desembolsar ") + Money(readCents(row, "amount_cents")).toString();
    const std::optional<Json> values =
        co_await askForm(host, title, {accountField(QStringLiteral("Conta de desembolso"))});
    if (!values) {
        co_return;
    }
    co_await send(host, CreditCommands::disbursementWrite(*id, *values));
}

QCoro::Task<> CreditActions::payRow(ScreenHostRef host, Json row) {
    const QString loanId = textForm(member(row, "id")).trimmed();
    if (loanId.isEmpty()) {
        co_await refuseRow(host);
        co_return;
    }
    const std::optional<Json> values =
        co_await askForm(host, QStringLiteral("Receber pagamento"), paymentFields());
    if (!values) {
        co_return;
    }
    co_await send(host, CreditCommands::paymentWrite(loanId, *values));
}

QCoro::Task<> CreditActions::reverseRow(ScreenHostRef host, Json row) {
    const std::optional<QString> id = rowId(row);
    if (!id) {
        co_await refuseRow(host);
        co_return;
    }
    const std::optional<Json> values =
        co_await askForm(host, QStringLiteral("Estornar pagamento"),
                         {field(QStringLiteral("reason"), QStringLiteral("Motivo do estorno"))});
    if (!values) {
        co_return;
    }
    co_await send(host, CreditCommands::reversalWrite(*id, *values));
}

QCoro::Task<> CreditActions::scheduleRow(ScreenHostRef host, Json row) {
    if (!host.mounted()) {
        co_return;
    }
    QList<Json> installments;
    std::optional<QString> failure;
    // C++ forbids co_await inside a catch handler, so the failure is stored as a message and
    // reported after the handler has closed.
    try {
        installments =
            co_await CreditCommands(host->api()).installments(textForm(member(row, "id")));
    } catch (...) {
        failure = feedbackMessage(std::current_exception());
    }
    // The request may finish after the screen has gone; neither the feedback nor the dialog is
    // then shown.
    if (!host.mounted()) {
        co_return;
    }
    if (failure) {
        co_await host->feedback(*failure, false, QStringLiteral("Operação não concluída"));
        co_return;
    }
    // The row's "code" becomes the dialog's subtitle; a blank one leaves it out.
    co_await showInstallmentPlan(DialogContext(host->context()), installments,
                                 readText(row, "code"));
}
