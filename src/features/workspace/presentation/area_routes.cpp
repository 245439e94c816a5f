/*
 * Translates between Areas and route keys, and between side-bar labels and the routes they open.
 * areaForRoute asks the route registry, while routeForArea is a fixed switch, so the two need not
 * be inverses of each other. submoduleSelection combines the finance and report label maps with
 * the client-category labels into one lookup. The side bar uses that lookup to decide what a
 * sub-entry does.
 */
#include "features/workspace/presentation/area_routes.h"

#include "host/route_registry.h"
#include "shell_model/domain/workspace_route_data.h"

// Returns the area from the registry's resolve result as it is; this function adds no fallback of
// its own.
Area areaForRoute(const QString& route) {
    return routeRegistry().resolve(route).area;
}

// Several keys returned here come from routeTitleMap rather than from the section table, for
// example credit-portfolio, the admin- keys and general-settings.
QString routeForArea(Area area) {
    switch (area) {
    case Area::dashboard:
        return QStringLiteral("dashboard");
    case Area::simulator:
        return QStringLiteral("simulator");
    case Area::products:
        return QStringLiteral("products");
    case Area::clients:
        return QStringLiteral("clients");
    case Area::applications:
        return QStringLiteral("requests");
    case Area::portfolio:
        return QStringLiteral("credit-portfolio");
    case Area::collections:
        return QStringLiteral("collections");
    case Area::reports:
        return QStringLiteral("reports");
    case Area::risk:
        return QStringLiteral("risk-scores");
    case Area::treasury:
        return QStringLiteral("cash-entries");
    case Area::accounts:
        return QStringLiteral("accounts");
    case Area::accounting:
        return QStringLiteral("admin-accounting");
    case Area::sync:
        return QStringLiteral("admin-sync");
    case Area::aml:
        return QStringLiteral("admin-aml");
    case Area::users:
        return QStringLiteral("admin-users");
    case Area::backup:
        return QStringLiteral("admin-backup");
    case Area::audit:
        return QStringLiteral("audit");
    case Area::settings:
        return QStringLiteral("organization-settings");
    case Area::generalSettings:
        return QStringLiteral("general-settings");
    case Area::financialAnalysis:
        return QStringLiteral("financial-analysis");
    case Area::creditFinancing:
        return QStringLiteral("financing");
    case Area::creditApproval:
        return QStringLiteral("credit-approval");
    case Area::creditAuthorization:
        return QStringLiteral("credit-authorization");
    case Area::creditDisbursement:
        return QStringLiteral("credit-disbursement");
    case Area::creditStatus:
        return QStringLiteral("credit-status");
    case Area::creditRestructuring:
        return QStringLiteral("credit-restructuring");
    }
    // Reached only for a value outside the cases above.
    return QStringLiteral("dashboard");
}

const QStringList& clientCategoryLabels() {
    // This order is the order of the client sub-entries in the side bar and of the client pairs
    // appended in submenuRoutesByLabel.
    static const QStringList labels{QStringLiteral("Indivíduos"), QStringLiteral("Empresas"),
                                    QStringLiteral("Fiadores"), QStringLiteral("Co-assinantes")};
    return labels;
}

// The comparisons are exact and case-sensitive; "Indivíduos" and every unknown label fall through
// to "clients".
QString clientCategoryRoute(const QString& label) {
    if (label == QLatin1String("Empresas")) {
        return QStringLiteral("businesses");
    }
    if (label == QLatin1String("Fiadores")) {
        return QStringLiteral("client-guarantors");
    }
    if (label == QLatin1String("Co-assinantes")) {
        return QStringLiteral("co-signers");
    }
    return QStringLiteral("clients");
}

SubmoduleSelection submoduleSelection(const QString& label) {
    // Finance labels are checked before report labels, so a label found in both maps resolves to
    // the finance route. A match here leaves the client category empty.
    for (const QList<RouteLabel>* map : {&financeLabelMap(), &reportLabelMap()}) {
        for (const RouteLabel& entry : *map) {
            if (entry.label == label) {
                return {entry.route, std::nullopt};
            }
        }
    }
    // Reached only when neither map has the label. For example, "Fiadores" gives route
    // client-guarantors with category "Fiadores".
    if (clientCategoryLabels().contains(label)) {
        return {clientCategoryRoute(label), label};
    }
    // A default-constructed selection, with an empty route and no category. sub() in
    // side_bar_entries compares against exactly this value to pick the click kind.
    return {};
}
