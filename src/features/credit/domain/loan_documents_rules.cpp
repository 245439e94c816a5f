/*
 * Describes the loan documents a user can save, names them for dialogs and for disk, and picks the
 * case a credit report covers. The static kind list drives menus and lookups. Titles agree in
 * gender through one helper. File names join a kind's prefix to a client name reduced to a-z, 0-9
 * and underscores.
 */
#include "features/credit/domain/loan_documents_rules.h"

#include <algorithm>

const QList<LoanDocumentKind>& loanDocumentKinds() {
    // Only "debt-confession" sets a feminine gender; every other entry takes the masculine
    // default.
    static const QList<LoanDocumentKind> kinds{
        {QStringLiteral("disbursement-receipt"), QStringLiteral("Recibo de desembolso"),
         QStringLiteral("recibo_desembolso"), LoanDocumentSource::backEnd},
        {QStringLiteral("repayment-receipt"), QStringLiteral("Recibo de reembolso"),
         QStringLiteral("recibo_reembolso"), LoanDocumentSource::backEnd},
        {QStringLiteral("contract"), QStringLiteral("Contrato de crédito"),
         QStringLiteral("contrato_credito"), LoanDocumentSource::device},
        {QStringLiteral("guarantee"), QStringLiteral("Contrato de garantia"),
         QStringLiteral("contrato_garantia"), LoanDocumentSource::backEnd},
        {QStringLiteral("debt-confession"), QStringLiteral("Confissão de dívida"),
         QStringLiteral("confissao_divida"), LoanDocumentSource::device, NounGender::feminine},
        {QStringLiteral("credit-statement"), QStringLiteral("Estado do crédito"),
         QStringLiteral("estado_credito"), LoanDocumentSource::backEnd},
    };
    return kinds;
}

std::optional<LoanDocumentKind> loanDocumentKind(const QString& kind) {
    for (const LoanDocumentKind& document : loanDocumentKinds()) {
        if (document.kind == kind) {
            return document;
        }
    }
    return std::nullopt;
}

// Shares the "credit-statement" kind, so the same back-end document is fetched under another label
// and prefix. It is not in the kind list, so loanDocumentKind never returns it.
LoanDocumentKind creditReportDocument() {
    return {QStringLiteral("credit-statement"), QStringLiteral("Relatório de crédito"),
            QStringLiteral("relatorio_credito"), LoanDocumentSource::backEnd};
}

namespace {

// The participle `stem` + "o" or "a", as the document's noun asks.
QString agreeing(const LoanDocumentKind& document, const QString& stem) {
    // Example: "Contrato de crédito" with "guardad" gives "Contrato de crédito guardado".
    return document.label + QLatin1Char(' ') + stem +
           QLatin1Char(document.gender == NounGender::feminine ? 'a' : 'o');
}

} // namespace

QString loanDocumentSavedTitle(const LoanDocumentKind& document) {
    return agreeing(document, QStringLiteral("guardad"));
}

QString loanDocumentFailedTitle(const LoanDocumentKind& document) {
    return agreeing(document, QStringLiteral("não gerad"));
}

QString safeFilename(const QString& text) {
    const QString lower = text.trimmed().toLower();
    QString name;
    bool gap = false;
    // Example: " João Silva " becomes "jo_o_silva", because "ã" is outside a-z and splits the name
    // like a space.
    for (const QChar c : lower) {
        const bool kept = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (kept) {
            // A gap is written only before the next kept character, so leading and trailing runs
            // leave no underscore.
            if (gap && !name.isEmpty()) {
                name.append(QLatin1Char('_'));
            }
            name.append(c);
            gap = false;
        } else {
            gap = true;
        }
    }
    return name.isEmpty() ? QStringLiteral("credito") : name;
}

QString loanDocumentFileName(const QString& prefix, const QString& client) {
    return prefix + QLatin1Char('_') + safeFilename(client) + QStringLiteral(".pdf");
}

std::optional<CreditCase> creditReportCase(const std::optional<CreditCase>& selected,
                                           const QList<CreditCase>& visible) {
    if (selected) {
        // The selection is a copy taken when it was made: the listed case is the current one.
        const auto listed =
            std::find_if(visible.cbegin(), visible.cend(), [&](const CreditCase& c) {
                // A selection without an id is matched by comparing whole cases, because an empty
                // id would equal the id of every other case that has none.
                return selected->id.isEmpty() ? c == *selected : c.id == selected->id;
            });
        if (listed != visible.cend()) {
            return *listed;
        }
    }
    // With no usable selection, only a single visible case is reported; two or more visible cases
    // give none.
    if (visible.size() == 1) {
        return visible.first();
    }
    return std::nullopt;
}
