/*
 * Decides which route keys a role may open: a fixed list of dashboard block rights with their
 * labels, and `RouteAccess`, which tests a key against either the back end's scope or a built-in
 * set per role. The built-in sets join each role's dashboard blocks with every registered route
 * whose roles name it, and are built once, on the first call of `defaultRoutes`. A manager's set
 * holds no "home:" keys because `allows` passes those by prefix.
 */
#include "shell_model/domain/route_access.h"

#include "host/route_registry.h"

namespace {

// Converts literal keys, read as UTF-8, into a set; repeats collapse.
QSet<QString> setOf(std::initializer_list<const char*> keys) {
    QSet<QString> set;
    for (const char* key : keys) {
        set.insert(QString::fromUtf8(key));
    }
    return set;
}

} // namespace

// Built once on first call and returned by reference, so callers may keep the reference for the
// program's life.
const QList<DashboardRight>& dashboardRights() {
    static const QList<DashboardRight> rights{
        {QStringLiteral("home:disbursed"), QStringLiteral("Créditos concedidos")},
        {QStringLiteral("home:overdue"), QStringLiteral("Créditos vencidos")},
        {QStringLiteral("home:due-soon"), QStringLiteral("A vencer em 7 dias")},
        {QStringLiteral("home:late-interest"), QStringLiteral("Juros em atraso")},
        {QStringLiteral("home:clients"), QStringLiteral("Clientes activos")},
        {QStringLiteral("home:daily-disbursement"), QStringLiteral("Desembolso diário")},
        {QStringLiteral("home:daily-repayment"), QStringLiteral("Reembolso diário")},
        {QStringLiteral("home:portfolio"), QStringLiteral("Carteira activa")},
        {QStringLiteral("home:pending-requests"), QStringLiteral("Pedidos pendentes")},
        {QStringLiteral("home:projection"), QStringLiteral("Projecção pendente e paga")},
        {QStringLiteral("home:quick-actions"), QStringLiteral("Atalhos")},
        {QStringLiteral("home:ageing"), QStringLiteral("Risco por atraso")},
        {QStringLiteral("home:recent-repayments"), QStringLiteral("Reembolsos recentes")},
        {QStringLiteral("home:recent-disbursements"), QStringLiteral("Desembolsos recentes")},
        {QStringLiteral("home:recent-activity"), QStringLiteral("Actividade recente")},
        {QStringLiteral("home:loan-distribution"), QStringLiteral("Distribuição dos créditos")},
        {QStringLiteral("home:client-distribution"), QStringLiteral("Distribuição dos clientes")},
        {QStringLiteral("home:disbursement-chart"),
         QStringLiteral("Gráfico de desembolsos e cobranças")},
        {QStringLiteral("home:requests-chart"), QStringLiteral("Gráfico de pedidos")},
    };
    return rights;
}

// A given scope list becomes a set, so its order and repeats are lost; an empty list is still a
// scope, under which a non-manager may open no key at all.
RouteAccess::RouteAccess(WorkspaceRole role, std::optional<QStringList> scope) : m_role(role) {
    if (scope) {
        m_scope = QSet<QString>(scope->cbegin(), scope->cend());
    }
}

const QSet<QString>& RouteAccess::routes() const {
    // A manager always falls to the default set even when a scope was passed; so does any role
    // built without one.
    if (m_role != WorkspaceRole::manager && m_scope) {
        return *m_scope;
    }
    return defaultRoutes(m_role);
}

bool RouteAccess::allows(const QString& key) const {
    // Example: a manager asking for "home:ageing" passes by the prefix though its default set has
    // no "home:" key; an analyst passes it only if it is in the analyst's scope or, without one,
    // in its defaults.
    return routes().contains(key) ||
           (m_role == WorkspaceRole::manager && key.startsWith(QLatin1String("home:")));
}

const QSet<QString>& RouteAccess::defaultRoutes(WorkspaceRole role) {
    // The routes come from their registrations; the dashboard blocks are no routes. No "home:"
    // key for managers: they pass every one by rule.
    const auto routesOf = [](const char* roleName, std::initializer_list<const char*> blocks) {
        // Starts from the role's dashboard blocks, then adds each registered route whose roles
        // list the role's name.
        QSet<QString> set = setOf(blocks);
        for (const RouteSpec& spec : routeRegistry().routes()) {
            if (spec.roles.contains(QLatin1String(roleName))) {
                set.insert(spec.key);
            }
        }
        return set;
    };
    // Function statics: all four sets are built on the first call, whatever role is asked, from
    // the registry as it stands then; routes registered later never join them.
    static const QSet<QString> manager = routesOf("manager", {});
    static const QSet<QString> analyst = routesOf("analyst", {
                                                                 "home:overdue",
                                                                 "home:due-soon",
                                                                 "home:pending-requests",
                                                                 "home:quick-actions",
                                                                 "home:ageing",
                                                                 "home:requests-chart",
                                                             });
    static const QSet<QString> guarantor = routesOf("guarantor", {
                                                                     "home:overdue",
                                                                     "home:due-soon",
                                                                     "home:quick-actions",
                                                                 });
    static const QSet<QString> operatorRoutes = routesOf("operator", {
                                                                         "home:overdue",
                                                                         "home:due-soon",
                                                                         "home:clients",
                                                                         "home:pending-requests",
                                                                         "home:quick-actions",
                                                                         "home:requests-chart",
                                                                     });
    switch (role) {
    case WorkspaceRole::manager:
        return manager;
    case WorkspaceRole::analyst:
        return analyst;
    case WorkspaceRole::guarantor:
        return guarantor;
    // Any role value not matched above also ends at the operator's set.
    case WorkspaceRole::operator_:
    case WorkspaceRole::none:
        break;
    }
    return operatorRoutes;
}
