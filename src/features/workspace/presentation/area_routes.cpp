#include "features/workspace/presentation/area_routes.h"

#include "features/workspace/domain/workspace_route_data.h"

Area areaForRoute(const QString& route) {
    static const QList<std::pair<Area, QStringList>> members{
        {Area::simulator, {QStringLiteral("simulator")}},
        {Area::products, {QStringLiteral("products")}},
        {Area::clients,
         {QStringLiteral("clients"), QStringLiteral("businesses"), QStringLiteral("co-signers"),
          QStringLiteral("client-guarantors")}},
        {Area::applications, {QStringLiteral("requests")}},
        {Area::portfolio,
         {QStringLiteral("credit-portfolio"), QStringLiteral("loans"), QStringLiteral("contracts"),
          QStringLiteral("portfolio")}},
        {Area::collections,
         {QStringLiteral("collections"), QStringLiteral("payments"), QStringLiteral("receipts")}},
        {Area::reports, {QStringLiteral("reports")}},
        {Area::risk,
         {QStringLiteral("risk-scores"), QStringLiteral("aml-alerts"),
          QStringLiteral("field-visits"), QStringLiteral("documents")}},
        {Area::treasury,
         {QStringLiteral("cash-entries"), QStringLiteral("reconciliations"),
          QStringLiteral("journal")}},
        {Area::accounts, {QStringLiteral("accounts"), QStringLiteral("account-transfers")}},
        {Area::audit, {QStringLiteral("audit")}},
        {Area::settings, {QStringLiteral("settings"), QStringLiteral("organization-settings")}},
        {Area::generalSettings, {QStringLiteral("general-settings")}},
        {Area::financialAnalysis, {QStringLiteral("financial-analysis")}},
        {Area::creditFinancing, {QStringLiteral("financing")}},
        {Area::creditApproval, {QStringLiteral("credit-approval")}},
        {Area::creditAuthorization, {QStringLiteral("credit-authorization")}},
        {Area::creditDisbursement, {QStringLiteral("credit-disbursement")}},
        {Area::creditStatus, {QStringLiteral("credit-status")}},
        {Area::creditRestructuring, {QStringLiteral("credit-restructuring")}},
    };
    if (route.startsWith(QLatin1String("report-"))) {
        return Area::reports;
    }
    for (const auto& [area, keys] : members) {
        if (keys.contains(route)) {
            return area;
        }
    }
    return Area::dashboard;
}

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
    return QStringLiteral("dashboard");
}

const QStringList& clientCategoryLabels() {
    static const QStringList labels{QStringLiteral("Indivíduos"), QStringLiteral("Empresas"),
                                    QStringLiteral("Fiadores"), QStringLiteral("Co-assinantes")};
    return labels;
}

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
    for (const QList<RouteLabel>* map : {&financeLabelMap(), &reportLabelMap()}) {
        for (const RouteLabel& entry : *map) {
            if (entry.label == label) {
                return {entry.route, std::nullopt};
            }
        }
    }
    if (clientCategoryLabels().contains(label)) {
        return {clientCategoryRoute(label), label};
    }
    return {};
}
