/*
 * Adapts the loan book's contract and confession builders to the interface the credit workflow
 * calls.
 */
#include "features/loan_book/application/device_loan_documents.h"

#include "features/loan_book/application/client_contract_documents.h"
#include "features/loan_book/application/credit_contract_pdf.h"

QCoro::Task<QByteArray> LoanBookDocuments::buildCreditContractPdf(Repository* repository,
                                                                  QString loanId) {
    // The global qualifier calls the free function rather than this member of the same name, which
    // would call itself.
    QByteArray bytes = co_await ::buildCreditContractPdf(*repository, loanId);
    co_return bytes;
}

QCoro::Task<QByteArray> LoanBookDocuments::debtConfession(Json clientRow, QList<Json> installments,
                                                          Json loanRow) {
    const ClientContractDocuments documents(InstitutionDocument::create(), std::move(clientRow));
    co_return documents.debtConfession(installments, std::optional<Json>(std::move(loanRow)));
}
