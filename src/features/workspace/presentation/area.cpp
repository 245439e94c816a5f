/*
 * Lists the Area values in a fixed order and maps each one to its side-bar label and its icon. The
 * label switch has a case for every value in allAreas. The icon switch groups areas that share a
 * glyph and sends a named set of areas through a break to a common fallback. All three functions
 * are pure lookups; the only state is the static list.
 */
#include "features/workspace/presentation/area.h"

const QList<Area>& allAreas() {
    // The list is written by hand, so a new Area value has to be added here as well as to both
    // switches below and to routeForArea.
    static const QList<Area> areas{
        Area::dashboard,
        Area::simulator,
        Area::products,
        Area::clients,
        Area::applications,
        Area::portfolio,
        Area::collections,
        Area::reports,
        Area::risk,
        Area::treasury,
        Area::accounts,
        Area::accounting,
        Area::sync,
        Area::aml,
        Area::users,
        Area::backup,
        Area::audit,
        Area::settings,
        Area::generalSettings,
        Area::financialAnalysis,
        Area::creditFinancing,
        Area::creditApproval,
        Area::creditAuthorization,
        Area::creditDisbursement,
        Area::creditStatus,
        Area::creditRestructuring,
    };
    return areas;
}

// Some labels differ from the section titles in workspace_sections ("Produtos de crédito" against
// "Produtos", "Reestruturação do crédito" against "Reestruturação de crédito"), so the two tables
// cannot stand in for each other.
QString AreaMeta::label(Area area) {
    switch (area) {
    case Area::dashboard:
        return QStringLiteral("Início");
    case Area::simulator:
        return QStringLiteral("Simulador");
    case Area::products:
        return QStringLiteral("Produtos de crédito");
    case Area::clients:
        return QStringLiteral("Clientes");
    case Area::applications:
        return QStringLiteral("Pedidos de crédito");
    case Area::portfolio:
        return QStringLiteral("Carteira de crédito");
    case Area::collections:
        return QStringLiteral("Cobranças");
    case Area::reports:
        return QStringLiteral("Relatórios");
    case Area::risk:
        return QStringLiteral("Central de risco");
    case Area::treasury:
        return QStringLiteral("Tesouraria");
    case Area::accounts:
        return QStringLiteral("Contas e saldos");
    case Area::accounting:
        return QStringLiteral("Contabilidade");
    case Area::sync:
        return QStringLiteral("Sincronização");
    case Area::aml:
        return QStringLiteral("Alertas AML");
    case Area::users:
        return QStringLiteral("Gerir utilizadores");
    case Area::backup:
        return QStringLiteral("Cópias de segurança");
    case Area::audit:
        return QStringLiteral("Auditoria");
    case Area::settings:
        return QStringLiteral("Definições");
    case Area::generalSettings:
        return QStringLiteral("Definições gerais");
    case Area::financialAnalysis:
        return QStringLiteral("Análise financeira");
    case Area::creditFinancing:
        return QStringLiteral("Financiamento");
    case Area::creditApproval:
        return QStringLiteral("Aprovar crédito");
    case Area::creditAuthorization:
        return QStringLiteral("Autorizar crédito");
    case Area::creditDisbursement:
        return QStringLiteral("Desembolso");
    case Area::creditStatus:
        return QStringLiteral("Estado do crédito");
    case Area::creditRestructuring:
        return QStringLiteral("Reestruturação do crédito");
    }
    // Reached only for a value outside the listed cases, such as an integer cast to Area, and
    // gives an empty label.
    return QString();
}

IconGlyph AreaMeta::icon(Area area) {
    switch (area) {
    case Area::dashboard:
        // The names go to fluentIcon as they are written, so each one has to match a glyph name in
        // that icon set exactly.
        return fluentIcon(QStringLiteral("Home24Regular"));
    case Area::simulator:
        return fluentIcon(QStringLiteral("Calculator24Regular"));
    case Area::products:
        return fluentIcon(QStringLiteral("Box24Regular"));
    case Area::clients:
        return fluentIcon(QStringLiteral("People24Regular"));
    case Area::applications:
    case Area::creditFinancing:
        return fluentIcon(QStringLiteral("DocumentAdd24Regular"));
    case Area::portfolio:
    case Area::creditStatus:
    case Area::creditRestructuring:
        return fluentIcon(QStringLiteral("Wallet24Regular"));
    case Area::collections:
    case Area::creditDisbursement:
        return fluentIcon(QStringLiteral("Money24Regular"));
    case Area::reports:
        return fluentIcon(QStringLiteral("DocumentData24Regular"));
    case Area::risk:
        return fluentIcon(QStringLiteral("ShieldError24Regular"));
    case Area::settings:
    case Area::generalSettings:
        return fluentIcon(QStringLiteral("Settings24Regular"));
    case Area::creditApproval:
        return fluentIcon(QStringLiteral("CheckmarkCircle24Regular"));
    case Area::creditAuthorization:
        return fluentIcon(QStringLiteral("Signature24Regular"));
    // These areas are named explicitly even though they have no glyph of their own, so the switch
    // still covers every value in allAreas; they all reach the fallback below.
    case Area::treasury:
    case Area::accounts:
    case Area::accounting:
    case Area::sync:
    case Area::aml:
    case Area::users:
    case Area::backup:
    case Area::audit:
    case Area::financialAnalysis:
        break;
    }
    // The fallback for the areas grouped above and for any value outside the enum.
    return fluentIcon(QStringLiteral("Apps24Regular"));
}
