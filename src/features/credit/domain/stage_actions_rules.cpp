/*
 * Builds the list of actions a credit case's stage menu offers, driven by the CreditPermissions
 * checks, and decides whether a requested action is allowed by looking it up in that list.
 * isStageActionAllowed rebuilds the list on every call, so it follows the permissions and case as
 * they are at that moment. Further helpers give the next and previous status of the approval flow,
 * the reason text for an advance, the open resolutions, the confirmation texts for cancelling and
 * reversing, and the check on an archive reason.
 */
#include "features/credit/domain/stage_actions_rules.h"

#include "core/domain/money.h"
#include "features/credit/domain/loan_documents_rules.h"

#include <algorithm>

QList<StageActionEntry> stageProcessActions(const CreditPermissions& permissions,
                                            const CreditCase& creditCase) {
    QList<StageActionEntry> entries;
    // The order of these checks is the order of the menu.
    if (permissions.canAdvance(creditCase)) {
        entries.append({QStringLiteral("advance"), QStringLiteral("Avançar etapa")});
    }
    if (permissions.canRepay(creditCase)) {
        entries.append({QStringLiteral("repay"), QStringLiteral("Registar reembolso")});
    }
    if (permissions.canCancel(creditCase)) {
        entries.append({QStringLiteral("cancel"), QStringLiteral("Cancelar crédito")});
    }
    if (permissions.canReverse(creditCase)) {
        entries.append({QStringLiteral("reverse"), QStringLiteral("Reverter encerramento")});
    }
    if (permissions.hasLoanDocuments(creditCase)) {
        // This entry has an empty value and label and its third member set, and it comes just
        // before the document kinds.
        entries.append({QString(), QString(), true});
        for (const LoanDocumentKind& document : loanDocumentKinds()) {
            // A repayment receipt is offered only once the case has at least one payment.
            if (document.kind == QLatin1String("repayment-receipt") &&
                creditCase.paymentsCount < 1) {
                continue;
            }
            entries.append({document.kind, document.label});
        }
    }
    if (permissions.canArchive(creditCase)) {
        entries.append({QStringLiteral("archive"), QStringLiteral("Arquivar processo")});
    }
    return entries;
}

bool isStageActionAllowed(const CreditPermissions& permissions, const CreditCase& creditCase,
                          const QString& action) {
    // "back" never appears in the list, so it is decided by its own permission.
    if (action == QLatin1String("back")) {
        return permissions.canGoBack(creditCase);
    }
    // These two are allowed whatever the permissions say.
    if (action == QLatin1String("malparado") || action == QLatin1String("revert")) {
        return true;
    }
    // Without this check, an empty action would match the entry above whose value is empty.
    if (action.isEmpty()) {
        return false;
    }
    const QList<StageActionEntry> entries = stageProcessActions(permissions, creditCase);
    return std::any_of(entries.cbegin(), entries.cend(),
                       [&](const StageActionEntry& entry) { return entry.value == action; });
}

// The forward flow: documentation, then analysis, then committee, then approved. Any other status
// has no next step.
std::optional<QString> advanceTarget(const QString& status) {
    if (status == QLatin1String("documentation")) {
        return QStringLiteral("analysis");
    }
    if (status == QLatin1String("analysis")) {
        return QStringLiteral("committee");
    }
    if (status == QLatin1String("committee")) {
        return QStringLiteral("approved");
    }
    return std::nullopt;
}

// Going back is possible only from analysis or committee.
std::optional<StageStep> stepBackTarget(const QString& status) {
    if (status == QLatin1String("analysis")) {
        return StageStep{QStringLiteral("documentation"), QStringLiteral("Documentação")};
    }
    if (status == QLatin1String("committee")) {
        return StageStep{QStringLiteral("analysis"), QStringLiteral("Análise")};
    }
    return std::nullopt;
}

QString advanceReason(const QString& moduleTitle) {
    // Worked case: the title "Análise" gives "Processo avançado pela operação análise."
    return QStringLiteral("Processo avançado pela operação ") + moduleTitle.toLower() +
           QLatin1Char('.');
}

QList<Json> openResolutions(const QList<Json>& resolutions) {
    QList<Json> open;
    for (const Json& row : resolutions) {
        // A resolution stays open while its "reversal_id" is null.
        if (member(row, "reversal_id").is_null()) {
            open.append(row);
        }
    }
    return open;
}

QString cancelConfirmationText(const CreditCase& creditCase) {
    // The case keeps its balance in cents: shown as read, never through a real number.
    return QStringLiteral("O crédito %1 de %2 fica encerrado e o saldo de %3 deixa de ser "
                          "cobrável. A operação fica registada na auditoria e só pode ser "
                          "revertida por uma segunda autorização.")
        .arg(creditCase.code, creditCase.client, Money(creditCase.amountCents).toString());
}

QString reverseConfirmationText(const CreditCase& creditCase, const Json& resolution) {
    const qint64 balance = readCents(resolution, "previous_balance_cents");
    // The balance comes from the resolution's "previous_balance_cents", not from the case's
    // current amount.
    return QStringLiteral("O crédito %1 de %2 volta a ficar vigente com o saldo de %3. A "
                          "reversão exige um gestor diferente de quem encerrou e fica registada "
                          "na auditoria.")
        .arg(creditCase.code, creditCase.client, Money(balance).toString());
}

std::optional<QString> archiveReasonMessage(const QString& text) {
    // Fewer than three characters after trimming is refused. Nothing returned means the reason is
    // accepted.
    if (text.trimmed().size() < 3) {
        return QStringLiteral("Indique o motivo do arquivamento.");
    }
    return std::nullopt;
}
