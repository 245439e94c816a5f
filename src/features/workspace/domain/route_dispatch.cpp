/*
 * Maps a workspace route key to the screen that shows it, and answers the paging and loading
 * questions the workspace asks about that route. routeScreen tests routes in a fixed order and
 * falls back to the generic records screen, so an unknown key is still shown as records. The
 * paging helpers treat a page as full when it holds kWorkspacePageSize rows.
 */
#include "features/workspace/domain/route_dispatch.h"

#include "features/workspace/domain/workspace_route_data.h"

namespace {

// A linear search. The empty result doubles as "not found", so a label that is itself empty counts
// as absent.
QString labelIn(const QList<RouteLabel>& map, const QString& route) {
    for (const RouteLabel& entry : map) {
        if (entry.route == route) {
            return entry.label;
        }
    }
    return {};
}

bool oneOf(const QString& route, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (route == QLatin1String(key)) {
            return true;
        }
    }
    return false;
}

} // namespace

RouteScreen routeScreen(const QString& route) {
    if (route == QLatin1String("risk-scores")) {
        return {ScreenKind::riskCentre, {}};
    }
    if (route == QLatin1String("audit")) {
        return {ScreenKind::auditLog, {}};
    }
    if (oneOf(route, {"credit-portfolio", "loans", "contracts", "portfolio"})) {
        return {ScreenKind::portfolio, {}};
    }
    if (route == QLatin1String("collections")) {
        return {ScreenKind::collections, {}};
    }
    if (route == QLatin1String("products")) {
        return {ScreenKind::creditProducts, {}};
    }
    // Checked before the finance map, which also lists "finance-earnings". That route therefore
    // gets its own earnings screen rather than the finance screen labelled "Ganhos".
    if (route == QLatin1String("finance-earnings")) {
        return {ScreenKind::earnings, {}};
    }
    if (const QString area = labelIn(financeLabelMap(), route); !area.isEmpty()) {
        return {ScreenKind::finance, area};
    }
    if (route.startsWith(QLatin1String("report-"))) {
        const QString kind = labelIn(reportLabelMap(), route);
        // An unlisted "report-" key falls back to "Créditos": "report-xyz" opens the credits
        // report.
        return {ScreenKind::report, kind.isEmpty() ? QStringLiteral("Créditos") : kind};
    }
    if (route.startsWith(QLatin1String("admin-"))) {
        // Drops the six-character "admin-" prefix, so "admin-users" gives the detail "users".
        return {ScreenKind::administration, route.mid(6)};
    }
    if (creditStageRouteKeys().contains(route)) {
        return {ScreenKind::creditStages, route};
    }
    if (oneOf(route, {"settings", "general-settings", "organization-settings"})) {
        return {ScreenKind::institutionSettings, route};
    }
    if (oneOf(route, {"clients", "businesses", "co-signers", "client-guarantors"})) {
        return {ScreenKind::clients, route};
    }
    if (route == QLatin1String("dashboard")) {
        return {ScreenKind::dashboard, {}};
    }
    if (route == QLatin1String("simulator")) {
        return {ScreenKind::simulator, {}};
    }
    if (route == QLatin1String("reports")) {
        return {ScreenKind::reportsPage, {}};
    }
    if (route == QLatin1String("pending")) {
        return {ScreenKind::pendingPage, {}};
    }
    if (route == QLatin1String("accounting-periods")) {
        return {ScreenKind::accountingPeriods, {}};
    }
    // Every key not matched above, such as "payments", is shown as records, with the key as the
    // detail.
    return {ScreenKind::records, route};
}

bool sameScreen(const QString& from, const QString& to) {
    // Only the kinds are compared. So "loans" and "portfolio" count as the same screen, and so do
    // two finance areas or two admin routes, despite their different details.
    return routeScreen(from).kind == routeScreen(to).kind;
}

bool routeHasData(const QString& route, bool rowsEmpty, bool metricsEmpty, bool pendingEmpty) {
    // Metric routes count as having data by their metrics, "pending" by its pending items, and
    // every other route by its rows.
    if (routeShowsMetrics(route)) {
        return !metricsEmpty;
    }
    if (route == QLatin1String("pending")) {
        return !pendingEmpty;
    }
    return !rowsEmpty;
}

bool routeShowsLoadingState(const QString& route, bool loading, bool hasData) {
    // Credit stage routes never show the workspace's loading state.
    return loading && !hasData && !creditStageRouteKeys().contains(route);
}

bool riskPagingVisible(int offset, int rowCount) {
    // A full page may have a successor, so the pager shows at offset 0 when the page is full, and
    // always shows past the first page.
    return offset > 0 || rowCount == kWorkspacePageSize;
}

QString recordsPageLabel(int offset) {
    // The offset is divided by the page size, so offset 0 is "Página 1" and an offset of two full
    // pages is "Página 3".
    return QStringLiteral("Página %1").arg(offset / kWorkspacePageSize + 1);
}

bool previousPageEnabled(int offset, bool loading) {
    return offset > 0 && !loading;
}

bool nextPageEnabled(int rowCount, bool loading) {
    // A page shorter than full disables next. A full page enables it, even when nothing follows.
    return rowCount == kWorkspacePageSize && !loading;
}
