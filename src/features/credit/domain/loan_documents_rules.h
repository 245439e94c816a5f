#pragma once

#include "features/credit/domain/credit_case.h"

#include <QList>
#include <QString>

#include <optional>

// The documents of a disbursed loan and how they are named on disk.

// Where the bytes of a document come from.
enum class LoanDocumentSource {
    // GET "/loans/<id>/documents/<kind>".
    backEnd,
    // Built on this device from the loan's data.
    device,
};

// The grammatical gender of a document's name, which the words said of it agree with.
enum class NounGender {
    masculine,
    feminine,
};

struct LoanDocumentKind {
    // Also the last segment of the back end's document path.
    QString kind;
    QString label;
    // The start of the proposed file name.
    QString prefix;
    LoanDocumentSource source = LoanDocumentSource::backEnd;
    NounGender gender = NounGender::masculine;

    bool operator==(const LoanDocumentKind&) const = default;
};

// The six documents, in menu order: disbursement receipt, repayment receipt, credit contract,
// guarantee contract, debt confession, credit statement.
const QList<LoanDocumentKind>& loanDocumentKinds();
// The document of a kind, or none for any other text.
std::optional<LoanDocumentKind> loanDocumentKind(const QString& kind);
// The credit report: the credit statement under a label and file name of its own.
LoanDocumentKind creditReportDocument();

// The title of the dialog after a document was saved ("<label> guardado") or could not be
// produced ("<label> não gerado"), agreeing with the label's noun ("Confissão de dívida não
// gerada").
QString loanDocumentSavedTitle(const LoanDocumentKind& document);
QString loanDocumentFailedTitle(const LoanDocumentKind& document);

// A text as a part of a file name: trimmed, lower case, every run of characters outside a-z and
// 0-9 (accented letters included) one "_", no "_" at either end; "credito" when nothing is left.
QString safeFilename(const QString& text);
// "<prefix>_<safe client name>.pdf".
QString loanDocumentFileName(const QString& prefix, const QString& client);

// The case "Gerar relatório" reports on: the selected case when it is among the visible ones,
// else the only visible case, else none.
std::optional<CreditCase> creditReportCase(const std::optional<CreditCase>& selected,
                                           const QList<CreditCase>& visible);
