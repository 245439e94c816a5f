#pragma once

#include "data/api/repository.h"
#include "kit/dialog_host.h"
#include "features/credit/application/credit_stages_controller.h"
#include "features/credit/application/loan_documents_source.h"
#include "features/credit/domain/credit_case.h"
#include "features/credit/domain/loan_documents_rules.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>

#include <memory>

// The loan documents of the stage screen: each is produced (downloaded from the back end, or
// built on this device for the contract and the debt confession), proposed under
// "<prefix>_<client>.pdf" in the save dialog and reported in a result dialog. A cancelled save
// shows nothing; a failure shows "<label> não gerado" with its message. Nothing is shown once the
// screen (the context) is gone.
//
// A small value: the tasks keep their own copy, so they may outlive it.
class LoanDocuments {
public:
    LoanDocuments(DialogContext context, QPointer<CreditStagesController> controller,
                  Repository* repository,
                  std::shared_ptr<DeviceLoanDocuments> device = pendingDeviceLoanDocuments());

    // One of the six kinds under its own label and prefix; any other kind does nothing.
    QCoro::Task<> save(const CreditCase& creditCase, const QString& kind) const;
    QCoro::Task<> saveLoanDocument(const CreditCase& creditCase,
                                   const LoanDocumentKind& document) const;
    // The credit statement as "Relatório de crédito".
    QCoro::Task<> saveCreditReport(const CreditCase& creditCase) const;
    // The report of the selected visible case, else of the only visible case; else says that a
    // case must be chosen.
    QCoro::Task<> generateCreditReport(const QList<CreditCase>& visible) const;
    QCoro::Task<> saveDebtConfession(const CreditCase& creditCase) const;
    // The debt confession's bytes: the instalments are read first, then the document is built.
    QCoro::Task<QByteArray> debtConfessionPdf(const CreditCase& creditCase) const;

private:
    static QCoro::Task<> saveDocument(LoanDocuments self, CreditCase creditCase,
                                      LoanDocumentKind document);
    static QCoro::Task<QByteArray> produce(LoanDocuments self, CreditCase creditCase,
                                           LoanDocumentKind document);
    static QCoro::Task<QByteArray> buildDebtConfession(LoanDocuments self, CreditCase creditCase);

    DialogContext m_context;
    QPointer<CreditStagesController> m_controller;
    Repository* m_repository;
    std::shared_ptr<DeviceLoanDocuments> m_device;
};
