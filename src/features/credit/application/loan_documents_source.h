#pragma once

#include "data/api/repository.h"
#include "core/domain/json.h"
#include "features/credit/domain/credit_case.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>

#include <memory>

class CreditStagesController;

// The two loan documents built on this device rather than downloaded: the credit contract and
// the debt confession. Both fail with a message for the user when they cannot be produced.
class DeviceLoanDocuments {
public:
    virtual ~DeviceLoanDocuments() = default;

    // The credit contract of a loan; loads the loan's contract data through the repository.
    virtual QCoro::Task<QByteArray> buildCreditContractPdf(Repository* repository,
                                                           QString loanId) = 0;
    // The debt confession of a loan by its client, over the loan's instalment plan.
    virtual QCoro::Task<QByteArray> debtConfession(Json clientRow, QList<Json> installments,
                                                   Json loanRow) = 0;
};

// The documents this build cannot produce yet: each refuses with a message saying so.
std::shared_ptr<DeviceLoanDocuments> pendingDeviceLoanDocuments();

// What a debt confession is built from.
struct DebtConfessionInputs {
    // The case's client row, or {name} when the module holds none.
    Json clientRow;
    // The case's own row, or {id} when the module holds none.
    Json loanRow;
    // The loan's instalment plan as the back end lists it (maps only).
    QList<Json> installments;
};

// The inputs of a case's debt confession: the rows the module holds, then the instalments read
// through `repository`. Fails when that read fails.
QCoro::Task<DebtConfessionInputs> debtConfessionInputs(const CreditStagesController& controller,
                                                       Repository& repository,
                                                       const CreditCase& creditCase);
