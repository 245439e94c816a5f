/*
 * Builds the menu of one row in the workspace record lists from the route, the user's role and the
 * row. "Detalhes" always comes first. Each later check belongs to a different route, so any row
 * ends with one to three entries.
 */
#include "features/clients/domain/record_row_actions.h"

QList<RecordAction> recordRowActions(const QString& route, WorkspaceRole role, const Json& row) {
    QList<RecordAction> actions{{QStringLiteral("details"), QStringLiteral("Detalhes")}};
    // Read once here; only the requests checks use it.
    const QString stage = readText(row, "stage");
    if (route == QLatin1String("businesses")) {
        actions.append({QStringLiteral("business"), QStringLiteral("Editar")});
    }
    if (route == QLatin1String("co-signers")) {
        actions.append({QStringLiteral("co-signer"), QStringLiteral("Editar")});
    }
    // Analysts get Decidir only at these three stages, and managers get Desembolsar only at
    // "approved". No other role gets either entry.
    if (route == QLatin1String("requests") && role == WorkspaceRole::analyst &&
        (stage == QLatin1String("documentation") || stage == QLatin1String("analysis") ||
         stage == QLatin1String("committee"))) {
        actions.append({QStringLiteral("decide"), QStringLiteral("Decidir")});
    }
    if (route == QLatin1String("requests") && role == WorkspaceRole::manager &&
        stage == QLatin1String("approved")) {
        actions.append({QStringLiteral("disburse"), QStringLiteral("Desembolsar")});
    }
    if (route == QLatin1String("loans")) {
        actions.append({QStringLiteral("schedule"), QStringLiteral("Plano de prestações")});
        // A loan whose balance_cents is 0 gets no payment entry, so its menu is Detalhes and Plano
        // de prestações only.
        if (readCents(row, "balance_cents") > 0) {
            actions.append({QStringLiteral("pay"), QStringLiteral("Receber pagamento")});
        }
    }
    if (route == QLatin1String("payments") && role == WorkspaceRole::manager) {
        actions.append({QStringLiteral("reverse"), QStringLiteral("Estornar pagamento")});
    }
    if (route == QLatin1String("users") && role == WorkspaceRole::manager) {
        actions.append({QStringLiteral("user"), QStringLiteral("Gerir acesso")});
    }
    if (route == QLatin1String("receipts")) {
        actions.append({QStringLiteral("copy"), QStringLiteral("Copiar recibo")});
    }
    return actions;
}
