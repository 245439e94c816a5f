/*
 * Holds the fixed table of workspace sections and derives three things from it: the sections a
 * user may open, the title for a route, and the loading message for a route. Each table is a
 * function-local static that is built on the first call and returned by reference, so all callers
 * share one instance. pageTitle checks the section table under the caller's access test first. It
 * then checks a second, unchecked table of titles for routes that have no section, and falls back
 * to "Início".
 */
#include "features/workspace/domain/workspace_sections.h"

#include <QHash>

// The written order is the order workspaceSections keeps in its filtered result. Several entries
// share the same third value, but every key is distinct, so pageTitle's first key match is the
// only one.
const QList<WorkspaceSection>& allWorkspaceSections() {
    // Built once, on the first call; C++ runs this initialisation only once even when the first
    // calls come from several threads.
    static const QList<WorkspaceSection> sections{
        {QStringLiteral("users"), QStringLiteral("Utilizadores"), 62812},
        {QStringLiteral("audit"), QStringLiteral("Auditoria"), 59420},
        {QStringLiteral("dashboard"), QStringLiteral("Início"), 62022},
        {QStringLiteral("simulator"), QStringLiteral("Simulador"), 59631},
        {QStringLiteral("clients"), QStringLiteral("Clientes"), 59158},
        {QStringLiteral("businesses"), QStringLiteral("Empresas"), 62642},
        {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes"), 59158},
        {QStringLiteral("products"), QStringLiteral("Produtos"), 61012},
        {QStringLiteral("requests"), QStringLiteral("Pedidos"), 62329, true},
        {QStringLiteral("financing"), QStringLiteral("Financiamento"), 62091},
        {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira"), 62961},
        {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito"), 59198},
        {QStringLiteral("credit-authorization"), QStringLiteral("Autorizar crédito"), 62091},
        {QStringLiteral("credit-disbursement"), QStringLiteral("Desembolso"), 59591},
        {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito"), 62961},
        {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação de crédito"),
         59208},
        {QStringLiteral("loans"), QStringLiteral("Carteira"), 59664},
        {QStringLiteral("contracts"), QStringLiteral("Contratos"), 62329, true},
        {QStringLiteral("payments"), QStringLiteral("Pagamentos"), 59591},
        {QStringLiteral("receipts"), QStringLiteral("Recibos"), 61275},
        {QStringLiteral("payment-reversals"), QStringLiteral("Estornos"), 59303},
        {QStringLiteral("reports"), QStringLiteral("Relatórios"), 62961},
        {QStringLiteral("aml-alerts"), QStringLiteral("Compliance AML"), 59928},
        {QStringLiteral("field-visits"), QStringLiteral("Visitas de campo"), 59421},
        {QStringLiteral("documents"), QStringLiteral("Documentos"), 59575},
        {QStringLiteral("client-guarantors"), QStringLiteral("Garantias"), 59158},
        {QStringLiteral("risk-scores"), QStringLiteral("Risco"), 62961},
        {QStringLiteral("accounts"), QStringLiteral("Contas"), 59323},
        {QStringLiteral("cash-entries"), QStringLiteral("Tesouraria"), 59208},
        {QStringLiteral("journal"), QStringLiteral("Contabilidade"), 63652},
        {QStringLiteral("accounting-periods"), QStringLiteral("Períodos contabilísticos"), 59271},
        {QStringLiteral("reconciliations"), QStringLiteral("Reconciliações"), 59208},
        {QStringLiteral("account-transfers"), QStringLiteral("Transferências"), 59208},
        {QStringLiteral("branches"), QStringLiteral("Agências"), 62642},
        {QStringLiteral("roles"), QStringLiteral("Perfis"), 59928},
        {QStringLiteral("organization-settings"), QStringLiteral("Organização"), 59155},
        {QStringLiteral("sync-operations"), QStringLiteral("Sincronização"), 59541},
        {QStringLiteral("backup-archives"), QStringLiteral("Backups"), 61503},
        {QStringLiteral("retention-policies"), QStringLiteral("Retenção"), 59213},
        {QStringLiteral("settings"), QStringLiteral("Configurações"), 59155},
        {QStringLiteral("pending"), QStringLiteral("Pendências"), 60558},
    };
    return sections;
}

// Calls canAccess once per section with that section's path, in table order. The result keeps that
// order and is empty when the test rejects every path.
QList<WorkspaceSection> workspaceSections(const RouteAccessTest& canAccess) {
    QList<WorkspaceSection> accessible;
    for (const WorkspaceSection& section : allWorkspaceSections()) {
        if (canAccess(section.path)) {
            // Appends a copy of the table row, so callers own the returned list and cannot change
            // the shared table through it.
            accessible.append(section);
        }
    }
    return accessible;
}

// Titles for route keys that have no section: credit-portfolio, collections, and the finance-,
// report-, admin- and general-settings keys. The list is scanned linearly in this order, not
// hashed.
const QList<QPair<QString, QString>>& routeTitleMap() {
    static const QList<QPair<QString, QString>> titles{
        {QStringLiteral("credit-portfolio"), QStringLiteral("Carteira de crédito")},
        {QStringLiteral("collections"), QStringLiteral("Cobranças")},
        {QStringLiteral("finance-earnings"), QStringLiteral("Ganhos")},
        {QStringLiteral("finance-balances"), QStringLiteral("Saldos")},
        {QStringLiteral("finance-reversals"), QStringLiteral("Estornos")},
        {QStringLiteral("finance-income"), QStringLiteral("Receitas")},
        {QStringLiteral("finance-expenses"), QStringLiteral("Despesas")},
        {QStringLiteral("finance-disbursements"), QStringLiteral("Desembolsos")},
        {QStringLiteral("finance-refunds"), QStringLiteral("Reembolsos")},
        {QStringLiteral("finance-overdue"), QStringLiteral("Créditos vencidos")},
        {QStringLiteral("finance-upcoming"), QStringLiteral("Créditos a vencer")},
        {QStringLiteral("finance-assets"), QStringLiteral("Ativos")},
        {QStringLiteral("report-exports"), QStringLiteral("Exportações")},
        {QStringLiteral("report-records"), QStringLiteral("Registos")},
        {QStringLiteral("report-letters"), QStringLiteral("Cartas")},
        {QStringLiteral("report-bm"), QStringLiteral("Carta para BM")},
        {QStringLiteral("report-credits"), QStringLiteral("Relatório de créditos")},
        {QStringLiteral("report-clients"), QStringLiteral("Relatório de clientes")},
        {QStringLiteral("report-financial"), QStringLiteral("Relatórios financeiros")},
        {QStringLiteral("report-misc"), QStringLiteral("Relatórios diversos")},
        {QStringLiteral("admin-accounting"), QStringLiteral("Contabilidade")},
        {QStringLiteral("admin-sync"), QStringLiteral("Sincronização")},
        {QStringLiteral("admin-aml"), QStringLiteral("Alertas AML")},
        {QStringLiteral("admin-users"), QStringLiteral("Gerir utilizadores")},
        {QStringLiteral("admin-backup"), QStringLiteral("Cópias de segurança")},
        {QStringLiteral("general-settings"), QStringLiteral("Definições gerais")},
    };
    return titles;
}

// Example: pageTitle("clients", deny-all) skips the section, finds no "clients" key in
// routeTitleMap and returns "Início". pageTitle("admin-sync", anything) returns "Sincronização"
// because the second table ignores canAccess.
QString pageTitle(const QString& route, const RouteAccessTest& canAccess) {
    for (const WorkspaceSection& section : allWorkspaceSections()) {
        // The key is compared first, so canAccess runs only for the matching section, at most once
        // per call.
        if (section.path == route && canAccess(route)) {
            return section.title;
        }
    }
    for (const auto& [key, title] : routeTitleMap()) {
        if (key == route) {
            return title;
        }
    }
    // Unknown keys, and sections the test refuses that have no entry in the second table, all get
    // the dashboard title.
    return QStringLiteral("Início");
}

// The keys include routes outside the section table, such as collections, finance-balances,
// notifications and admin-users. Several keys share one message.
QString loadingMessageForRoute(const QString& route) {
    static const QHash<QString, QString> messages{
        {QStringLiteral("clients"), QStringLiteral("A carregar clientes…")},
        {QStringLiteral("businesses"), QStringLiteral("A carregar empresas…")},
        {QStringLiteral("co-signers"), QStringLiteral("A carregar co-assinantes…")},
        {QStringLiteral("client-guarantors"), QStringLiteral("A carregar fiadores…")},
        {QStringLiteral("products"), QStringLiteral("A carregar produtos de crédito…")},
        {QStringLiteral("dashboard"), QStringLiteral("A carregar o painel…")},
        {QStringLiteral("payments"), QStringLiteral("A carregar pagamentos…")},
        {QStringLiteral("collections"), QStringLiteral("A carregar pagamentos…")},
        {QStringLiteral("receipts"), QStringLiteral("A carregar recibos…")},
        {QStringLiteral("accounts"), QStringLiteral("A carregar contas financeiras…")},
        {QStringLiteral("finance-balances"), QStringLiteral("A carregar contas financeiras…")},
        {QStringLiteral("cash-entries"), QStringLiteral("A carregar movimentos de tesouraria…")},
        {QStringLiteral("journal"), QStringLiteral("A carregar lançamentos contabilísticos…")},
        {QStringLiteral("accounting-periods"),
         QStringLiteral("A carregar períodos contabilísticos…")},
        {QStringLiteral("reconciliations"), QStringLiteral("A carregar reconciliações…")},
        {QStringLiteral("account-transfers"), QStringLiteral("A carregar transferências…")},
        {QStringLiteral("aml-alerts"), QStringLiteral("A carregar alertas de compliance…")},
        {QStringLiteral("field-visits"), QStringLiteral("A carregar visitas de campo…")},
        {QStringLiteral("documents"), QStringLiteral("A carregar documentos…")},
        {QStringLiteral("risk-scores"), QStringLiteral("A carregar avaliações de risco…")},
        {QStringLiteral("audit"), QStringLiteral("A carregar eventos de auditoria…")},
        {QStringLiteral("reports"), QStringLiteral("A carregar relatórios…")},
        {QStringLiteral("pending"), QStringLiteral("A carregar operações pendentes…")},
        {QStringLiteral("notifications"), QStringLiteral("A carregar notificações…")},
        {QStringLiteral("branches"), QStringLiteral("A carregar agências…")},
        {QStringLiteral("roles"), QStringLiteral("A carregar perfis e permissões…")},
        {QStringLiteral("users"), QStringLiteral("A carregar utilizadores…")},
        {QStringLiteral("admin-users"), QStringLiteral("A carregar utilizadores…")},
    };
    // value() returns the generic message for any key that is not in the hash.
    return messages.value(route, QStringLiteral("A carregar dados…"));
}
