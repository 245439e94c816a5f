#include "features/administration/domain/role_scope_groups.h"

#include "shell_model/domain/route_access.h"

#include <algorithm>

const QList<RoleScopeGroup>& roleScopeGroups() {
    // The dashboard's blocks come from the shell's list of rights: its first nine are the
    // indicators, the other ten the panels.
    const auto blocks = [](qsizetype from, qsizetype count) {
        QList<RoleScopeChip> chips;
        for (const DashboardRight& right : dashboardRights().mid(from, count)) {
            chips.append({right.key, right.label});
        }
        return chips;
    };
    static const QList<RoleScopeGroup> groups{
        {QStringLiteral("Início: indicadores"), blocks(0, 9)},
        {QStringLiteral("Início: painéis"), blocks(9, -1)},
        {QStringLiteral("Geral"), {{QStringLiteral("simulator"), QStringLiteral("Simulador")}}},
        {QStringLiteral("Carteira e cobranças"),
         {{QStringLiteral("credit-portfolio"), QStringLiteral("Carteira de crédito")},
          {QStringLiteral("collections"), QStringLiteral("Cobranças")},
          {QStringLiteral("finance-overdue"), QStringLiteral("Vencidos")},
          {QStringLiteral("finance-upcoming"), QStringLiteral("A vencer")}}},
        {QStringLiteral("Etapas do crédito"),
         {{QStringLiteral("financing"), QStringLiteral("Financiamento")},
          {QStringLiteral("financial-analysis"), QStringLiteral("Análise financeira")},
          {QStringLiteral("credit-approval"), QStringLiteral("Aprovar crédito")},
          {QStringLiteral("credit-status"), QStringLiteral("Estado do crédito")},
          {QStringLiteral("credit-restructuring"), QStringLiteral("Reestruturação do crédito")}}},
        {QStringLiteral("Clientes"),
         {{QStringLiteral("clients"), QStringLiteral("Indivíduos")},
          {QStringLiteral("businesses"), QStringLiteral("Empresas")},
          {QStringLiteral("client-guarantors"), QStringLiteral("Fiadores")},
          {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes")}}},
        {QStringLiteral("Relatórios"),
         {{QStringLiteral("report-exports"), QStringLiteral("Exportações")},
          {QStringLiteral("report-records"), QStringLiteral("Registos")},
          {QStringLiteral("report-letters"), QStringLiteral("Cartas")},
          {QStringLiteral("report-bm"), QStringLiteral("Carta para BM")},
          {QStringLiteral("report-credits"), QStringLiteral("Créditos")},
          {QStringLiteral("report-clients"), QStringLiteral("Clientes")},
          {QStringLiteral("report-misc"), QStringLiteral("Diversos")}}},
        {QStringLiteral("Risco e controlo"),
         {{QStringLiteral("risk-scores"), QStringLiteral("Central de risco")},
          {QStringLiteral("field-visits"), QStringLiteral("Visitas de campo")},
          {QStringLiteral("aml-alerts"), QStringLiteral("Compliance AML")},
          {QStringLiteral("audit"), QStringLiteral("Auditoria")}}},
        {QStringLiteral("Parametrização"),
         {{QStringLiteral("products"), QStringLiteral("Produtos de crédito")}}},
    };
    return groups;
}

const QList<WorkspaceRole>& scopedRoles() {
    static const QList<WorkspaceRole> roles{WorkspaceRole::operator_, WorkspaceRole::analyst,
                                            WorkspaceRole::guarantor};
    return roles;
}

const RoleScope* scopeOfRole(const QList<RoleScope>& scopes, WorkspaceRole role) {
    const auto found = std::find_if(scopes.begin(), scopes.end(),
                                    [role](const RoleScope& scope) { return scope.role == role; });
    return found == scopes.end() ? nullptr : &*found;
}

bool routeSetChanged(const QStringList& edited, const QStringList& saved) {
    if (edited.size() != saved.size()) {
        return true;
    }
    return std::any_of(saved.begin(), saved.end(),
                       [&edited](const QString& key) { return !edited.contains(key); });
}

QStringList toggledRoute(QStringList edited, const QString& key, bool on) {
    if (on) {
        if (!edited.contains(key)) {
            edited.append(key);
        }
    } else {
        edited.removeAll(key);
    }
    return edited;
}

QString roleScopeFailureText(const QString& error, bool missing) {
    if (missing) {
        return QStringLiteral(
            "O servidor ainda não tem esta funcionalidade. Publique a versão nova do backend.");
    }
    return error;
}
