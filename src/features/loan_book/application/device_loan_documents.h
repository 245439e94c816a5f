#pragma once

#include "features/credit/application/loan_documents_source.h"

// The credit contract and the debt confession as the credit workflow asks for them, drawn up on
// this device over the institution's page frame with the settings applied now.
class LoanBookDocuments : public DeviceLoanDocuments {
public:
    QCoro::Task<QByteArray> buildCreditContractPdf(Repository* repository, QString loanId) override;
    QCoro::Task<QByteArray> debtConfession(Json clientRow, QList<Json> installments,
                                           Json loanRow) override;
};
