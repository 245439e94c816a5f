/*
 * Supplies the loan document builders used until the device produces them, and gathers the inputs
 * of a debt confession. Each placeholder builder fails with a StateError message for the user.
 * debtConfessionInputs takes the loan and client rows from the stage controller's raw rows, falls
 * back to rows built from the case when none are held, and then reads the loan's instalments
 * through CreditCommands.
 */
#include "features/credit/application/loan_documents_source.h"

#include "core/domain/failures.h"
#include "features/credit/application/credit_commands.h"
#include "features/credit/application/credit_stages_controller.h"

namespace {

class PendingDeviceLoanDocuments : public DeviceLoanDocuments {
public:
    // The co_return makes this a coroutine, so the throw is stored in the task and surfaces when
    // it is awaited.
    QCoro::Task<QByteArray> buildCreditContractPdf(Repository*, QString) override {
        throw StateError(QStringLiteral("O contrato de crédito ainda não é produzido nesta "
                                        "versão da aplicação."));
        co_return QByteArray();
    }
    QCoro::Task<QByteArray> debtConfession(Json, QList<Json>, Json) override {
        throw StateError(QStringLiteral("A confissão de dívida ainda não é produzida nesta "
                                        "versão da aplicação."));
        co_return QByteArray();
    }
};

QCoro::Task<DebtConfessionInputs> readInstallments(Repository* repository,
                                                   DebtConfessionInputs inputs, QString loanId) {
    // installments fails unless the reply is a list; rows that are not objects are skipped.
    const QList<Json> rows = co_await CreditCommands(*repository).installments(loanId);
    for (const Json& row : rows) {
        if (row.is_object()) {
            inputs.installments.append(row);
        }
    }
    co_return inputs;
}

} // namespace

std::shared_ptr<DeviceLoanDocuments> pendingDeviceLoanDocuments() {
    // One instance, made on first call, is shared by every caller.
    static const auto pending = std::make_shared<PendingDeviceLoanDocuments>();
    return pending;
}

QCoro::Task<DebtConfessionInputs> debtConfessionInputs(const CreditStagesController& controller,
                                                       Repository& repository,
                                                       const CreditCase& creditCase) {
    DebtConfessionInputs inputs;
    const auto loan = controller.caseRows().constFind(creditCase.id);
    // Without an object row for the case, the loan row carries only the case's identifier.
    inputs.loanRow = loan != controller.caseRows().cend() && loan->is_object()
                         ? *loan
                         : Json{{"id", ss(creditCase.id)}};
    // The client is found through the loan row's client_id; otherwise only the case's client name
    // is carried.
    const QString clientId = textForm(member(inputs.loanRow, "client_id"));
    const auto client = controller.clientRows().constFind(clientId);
    inputs.clientRow =
        !clientId.isEmpty() && client != controller.clientRows().cend() && client->is_object()
            ? *client
            : Json{{"name", ss(creditCase.client)}};
    // The rows are copied now: the read runs on without the controller.
    return readInstallments(&repository, std::move(inputs), creditCase.id);
}
