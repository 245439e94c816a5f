/*
 * Holds the workspace's fixed route tables and derives from a route key whether it shows metrics,
 * loads its own data, and which endpoint the generic records screen reads. The tables are
 * function-local statics, built on first use and returned by reference, so every caller shares one
 * copy. The route dispatch consults the same tables, so adding a key to one changes both the
 * screen it opens and whether it loads its own data.
 */
#include "features/workspace/domain/workspace_route_data.h"

#include "core/domain/url_encoding.h"

const QStringList& creditStageRouteKeys() {
    // Routes listed here open the credit stages screen, load their own data, and skip the generic
    // loading state.
    static const QStringList keys{
        QStringLiteral("financing"),
        QStringLiteral("financial-analysis"),
        QStringLiteral("credit-approval"),
        QStringLiteral("credit-authorization"),
        QStringLiteral("credit-disbursement"),
        QStringLiteral("credit-status"),
        QStringLiteral("credit-restructuring"),
    };
    return keys;
}

const QList<RouteLabel>& financeLabelMap() {
    static const QList<RouteLabel> map{
        {QStringLiteral("finance-earnings"), QStringLiteral("Ganhos")},
        {QStringLiteral("finance-balances"), QStringLiteral("Saldos")},
        {QStringLiteral("finance-reversals"), QStringLiteral("Estornos")},
        {QStringLiteral("finance-income"), QStringLiteral("Receitas")},
        {QStringLiteral("finance-expenses"), QStringLiteral("Despesas")},
        {QStringLiteral("finance-disbursements"), QStringLiteral("Desembolsos")},
        {QStringLiteral("finance-refunds"), QStringLiteral("Reembolsos")},
        {QStringLiteral("finance-overdue"), QStringLiteral("Vencidos")},
        {QStringLiteral("finance-upcoming"), QStringLiteral("A vencer")},
        {QStringLiteral("finance-assets"), QStringLiteral("Ativos")},
    };
    return map;
}

const QList<RouteLabel>& reportLabelMap() {
    // Only the listed "report-" keys get their own label; the dispatch gives any other "report-"
    // key the credits label.
    static const QList<RouteLabel> map{
        {QStringLiteral("report-exports"), QStringLiteral("Exportações")},
        {QStringLiteral("report-records"), QStringLiteral("Registos")},
        {QStringLiteral("report-letters"), QStringLiteral("Cartas")},
        {QStringLiteral("report-bm"), QStringLiteral("Carta para BM")},
        {QStringLiteral("report-credits"), QStringLiteral("Créditos")},
        {QStringLiteral("report-clients"), QStringLiteral("Clientes")},
        {QStringLiteral("report-financial"), QStringLiteral("Financeiros")},
        {QStringLiteral("report-misc"), QStringLiteral("Diversos")},
    };
    return map;
}

bool routeShowsMetrics(const QString& key) {
    // These are the routes whose having data is judged by metrics rather than rows.
    return key == QLatin1String("dashboard") || key == QLatin1String("simulator") ||
           key == QLatin1String("reports");
}

bool routeLoadsOwnData(const QString& key) {
    // Together with the prefix, credit stage and finance checks below, these are exactly the keys
    // for which this function returns true.
    static const QStringList ownData{
        QStringLiteral("audit"),
        QStringLiteral("products"),
        QStringLiteral("credit-portfolio"),
        QStringLiteral("loans"),
        QStringLiteral("contracts"),
        QStringLiteral("portfolio"),
        QStringLiteral("collections"),
        QStringLiteral("settings"),
        QStringLiteral("general-settings"),
        QStringLiteral("organization-settings"),
    };
    if (key.startsWith(QLatin1String("report-")) || key.startsWith(QLatin1String("admin-")) ||
        ownData.contains(key) || creditStageRouteKeys().contains(key)) {
        return true;
    }
    // A linear scan of the finance table: "finance-overdue" matches, while a key that is not
    // listed there does not.
    for (const RouteLabel& area : financeLabelMap()) {
        if (area.route == key) {
            return true;
        }
    }
    return false;
}

QString routeEndpoint(const QString& key, int offset, const QString& periodQuery,
                      const QString& query) {
    if (key == QLatin1String("dashboard")) {
        // The caller's period query is appended as is, so an empty one gives "/dashboard?".
        return QStringLiteral("/dashboard?") + periodQuery;
    }
    if (key == QLatin1String("simulator")) {
        // The simulator reads the dashboard without a period.
        return QStringLiteral("/dashboard");
    }
    if (key == QLatin1String("reports")) {
        return QStringLiteral("/reports/portfolio");
    }
    // Any other key becomes the first path segment with a fixed limit of 50. For example, key
    // "clients" at offset 50 gives "/clients?limit=50&offset=50&q=" followed by the encoded query,
    // and an empty query leaves "q=" empty.
    return QStringLiteral("/") + encodePathSegment(key) + QStringLiteral("?limit=50&offset=") +
           QString::number(offset) + QStringLiteral("&q=") + encodeQueryComponent(query);
}
