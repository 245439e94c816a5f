/*
 * Turns a credit case and a document kind into a saved PDF, then tells the user how it went. The
 * public entry points pick the kind and pass a copy of this object, the case and the kind to the
 * static coroutine saveDocument. saveDocument calls produce for the bytes, hands them to
 * exportFile and then shows a success or error dialog. produce builds the contract and the debt
 * confession on the device and asks the back end for every other kind. After each await, the code
 * checks that the dialog context is still mounted before it touches the screen.
 */
#include "features/credit/presentation/loan_documents.h"

#include "data/application/failure_message.h"
#include "core/domain/failures.h"
#include "services/files/export_file.h"
#include "kit/operation_feedback.h"
#include "features/credit/application/credit_commands.h"

#include <exception>
#include <optional>

namespace {

// A task that completes at once; save returns it for an unknown kind, so callers can still
// co_await the result.
QCoro::Task<> nothing() {
    co_return;
}

} // namespace

LoanDocuments::LoanDocuments(DialogContext context, QPointer<CreditStagesController> controller,
                             Repository* repository, std::shared_ptr<DeviceLoanDocuments> device)
    : m_context(std::move(context)), m_controller(std::move(controller)), m_repository(repository),
      m_device(device ? std::move(device) : pendingDeviceLoanDocuments()) {}

QCoro::Task<> LoanDocuments::save(const CreditCase& creditCase, const QString& kind) const {
    const std::optional<LoanDocumentKind> document = loanDocumentKind(kind);
    if (!document) {
        return nothing();
    }
    return saveDocument(*this, creditCase, *document);
}

QCoro::Task<> LoanDocuments::saveLoanDocument(const CreditCase& creditCase,
                                              const LoanDocumentKind& document) const {
    return saveDocument(*this, creditCase, document);
}

QCoro::Task<> LoanDocuments::saveCreditReport(const CreditCase& creditCase) const {
    return saveDocument(*this, creditCase, creditReportDocument());
}

QCoro::Task<> LoanDocuments::saveDebtConfession(const CreditCase& creditCase) const {
    return saveDocument(*this, creditCase, *loanDocumentKind(QStringLiteral("debt-confession")));
}

QCoro::Task<> LoanDocuments::generateCreditReport(const QList<CreditCase>& visible) const {
    // The controller is held by QPointer; once it is destroyed, no selected case is passed on.
    const std::optional<CreditCase> selected =
        m_controller ? m_controller->selected() : std::optional<CreditCase>();
    if (const std::optional<CreditCase> chosen = creditReportCase(selected, visible)) {
        return saveCreditReport(*chosen);
    }
    FeedbackOptions options;
    options.kind = FeedbackKind::error;
    options.title = QStringLiteral("Seleccione um crédito");
    return showFeedbackDialog(m_context,
                              QStringLiteral("Abra o crédito pretendido ou use o botão de "
                                             "relatório na linha do cliente."),
                              options);
}

QCoro::Task<QByteArray> LoanDocuments::debtConfessionPdf(const CreditCase& creditCase) const {
    return buildDebtConfession(*this, creditCase);
}

// Static and taking copies, so the coroutine frame owns the object and the case across its awaits.
// The StateError thrown below reaches saveDocument's catch and becomes an error dialog.
QCoro::Task<QByteArray> LoanDocuments::buildDebtConfession(LoanDocuments self,
                                                           CreditCase creditCase) {
    if (!self.m_controller) {
        throw StateError(QStringLiteral("O módulo de crédito já não está disponível."));
    }
    const DebtConfessionInputs inputs =
        co_await debtConfessionInputs(*self.m_controller, *self.m_repository, creditCase);
    co_return co_await self.m_device->debtConfession(inputs.clientRow, inputs.installments,
                                                     inputs.loanRow);
}

QCoro::Task<QByteArray> LoanDocuments::produce(LoanDocuments self, CreditCase creditCase,
                                               LoanDocumentKind document) {
    // The kind string picks the producer: "contract" and "debt-confession" are built on the
    // device, and any other kind is fetched through CreditCommands.
    if (document.kind == QLatin1String("contract")) {
        co_return co_await self.m_device->buildCreditContractPdf(self.m_repository, creditCase.id);
    }
    if (document.kind == QLatin1String("debt-confession")) {
        co_return co_await buildDebtConfession(self, creditCase);
    }
    co_return co_await CreditCommands(*self.m_repository)
        .loanDocument(creditCase.id, document.kind);
}

QCoro::Task<> LoanDocuments::saveDocument(LoanDocuments self, CreditCase creditCase,
                                          LoanDocumentKind document) {
    const QString fileName = loanDocumentFileName(document.prefix, creditCase.client);
    std::optional<QString> failure;
    bool saved = false;
    try {
        const QByteArray bytes = co_await produce(self, creditCase, document);
        // If the screen closed while the bytes were being produced, stop before opening the save
        // dialog.
        if (!self.m_context.mounted()) {
            co_return;
        }
        const std::optional<ExportedFile> file = co_await exportFile(bytes, fileName);
        // An empty export result leaves saved false, and the check below then ends without any
        // dialog.
        saved = file.has_value();
    } catch (...) {
        // Any exception from producing or exporting becomes message text. The dialog is shown
        // after the handler because co_await is not allowed inside a catch block.
        failure = feedbackMessage(std::current_exception());
    }
    // Ends silently when the context is gone, or when nothing failed and nothing was saved.
    if (!self.m_context.mounted() || (!failure && !saved)) {
        co_return;
    }
    FeedbackOptions options;
    if (failure) {
        options.kind = FeedbackKind::error;
        options.title = loanDocumentFailedTitle(document);
        co_await showFeedbackDialog(self.m_context, *failure, options);
        co_return;
    }
    options.kind = FeedbackKind::success;
    options.title = loanDocumentSavedTitle(document);
    co_await showFeedbackDialog(
        self.m_context,
        QStringLiteral("O documento de %1 foi guardado com sucesso.").arg(creditCase.client),
        options);
}
