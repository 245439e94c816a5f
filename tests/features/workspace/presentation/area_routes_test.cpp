/*
 * Tests the workspace's routing tables: route to area, area back to route, area labels and icons,
 * and side-bar submodule labels to a route and optional client category.
 */
#include "features/workspace/presentation/area_routes.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

// By these cases any route starting "report-" is a report, and empty, unknown, finance and admin
// routes fall back to the dashboard; matching is case-sensitive, so "Clients" goes to the
// dashboard.
TEST(AreaRoutes, AreaOfARoute) {
    const std::pair<const char*, Area> cases[] = {
        {"reports", Area::reports},
        {"report-bm", Area::reports},
        {"report-nobody-knows", Area::reports},
        {"", Area::dashboard},
        {"pending", Area::dashboard},
        {"accounting-periods", Area::dashboard},
        {"finance-overdue", Area::dashboard},
        {"admin-users", Area::dashboard},
        {"Clients", Area::dashboard},
        {"co-signers", Area::clients},
        {"client-guarantors", Area::clients},
        {"portfolio", Area::portfolio},
        {"receipts", Area::collections},
        {"documents", Area::risk},
        {"journal", Area::treasury},
        {"account-transfers", Area::accounts},
        {"settings", Area::settings},
        {"organization-settings", Area::settings},
        {"general-settings", Area::generalSettings},
        {"financing", Area::creditFinancing},
    };
    for (const auto& [route, area] : cases) {
        EXPECT_EQ(areaForRoute(QString::fromLatin1(route)), area) << route;
    }
}

TEST(AreaRoutes, RouteOfAnAreaMapsBackExceptForTheAdministration) {
    const QList<Area> administration{Area::accounting, Area::sync, Area::aml, Area::users,
                                     Area::backup};
    // The count pins the list: an added area fails here until this test accounts for it.
    ASSERT_EQ(allAreas().size(), 26);
    for (const Area area : allAreas()) {
        const QString route = routeForArea(area);
        // The five administration areas get admin- routes that read back as the dashboard, so they
        // are left out of the round trip; each other area's route must lead back to the same area.
        if (administration.contains(area)) {
            EXPECT_TRUE(route.startsWith(QLatin1String("admin-"))) << route.toStdString();
            EXPECT_EQ(areaForRoute(route), Area::dashboard) << route.toStdString();
        } else {
            EXPECT_EQ(areaForRoute(route), area) << route.toStdString();
        }
        EXPECT_FALSE(AreaMeta::label(area).isEmpty());
    }
    // Both "settings" and "organization-settings" read as settings, but its own route is the
    // latter.
    EXPECT_EQ(routeForArea(Area::settings), QStringLiteral("organization-settings"));
    EXPECT_EQ(routeForArea(Area::applications), QStringLiteral("requests"));
    EXPECT_EQ(AreaMeta::label(Area::creditRestructuring),
              QStringLiteral("Reestruturação do crédito"));
}

TEST(AreaRoutes, AreasShareIconsByGroup) {
    // Each inner list shares one icon and no two lists share one; a single-area group only has to
    // differ from the rest.
    const QList<QList<Area>> groups{
        {Area::applications, Area::creditFinancing},
        {Area::portfolio, Area::creditStatus, Area::creditRestructuring},
        {Area::collections, Area::creditDisbursement},
        {Area::settings, Area::generalSettings},
        {Area::dashboard},
        {Area::simulator},
        {Area::products},
        {Area::clients},
        {Area::risk},
        {Area::creditApproval},
        {Area::creditAuthorization},
        {Area::reports},
        {Area::treasury, Area::accounts, Area::accounting, Area::sync, Area::aml, Area::users,
         Area::backup, Area::audit, Area::financialAnalysis},
    };
    QList<IconGlyph> seen;
    for (const QList<Area>& group : groups) {
        const IconGlyph icon = AreaMeta::icon(group.first());
        EXPECT_FALSE(icon.isNull());
        // seen holds each earlier group's icon, so a repeat across groups fails naming the group.
        EXPECT_FALSE(seen.contains(icon)) << AreaMeta::label(group.first()).toStdString();
        seen.append(icon);
        for (const Area area : group) {
            EXPECT_EQ(AreaMeta::icon(area), icon) << AreaMeta::label(area).toStdString();
        }
    }
}

// Finance and report labels give a route with no category; client labels give a route plus
// themselves as category; an unknown label or one in lower case gives the empty default.
TEST(AreaRoutes, SubmoduleLabelsOpenFinanceAreasReportsOrClientCategories) {
    const struct {
        QString label;
        SubmoduleSelection selection;
    } cases[] = {
        {QStringLiteral("Estornos"), {QStringLiteral("finance-reversals"), std::nullopt}},
        {QStringLiteral("Desembolsos"), {QStringLiteral("finance-disbursements"), std::nullopt}},
        {QStringLiteral("Ganhos"), {QStringLiteral("finance-earnings"), std::nullopt}},
        {QStringLiteral("Clientes"), {QStringLiteral("report-clients"), std::nullopt}},
        {QStringLiteral("Carta para BM"), {QStringLiteral("report-bm"), std::nullopt}},
        {QStringLiteral("Co-assinantes"),
         {QStringLiteral("co-signers"), QStringLiteral("Co-assinantes")}},
        {QStringLiteral("Indivíduos"), {QStringLiteral("clients"), QStringLiteral("Indivíduos")}},
        {QStringLiteral("Empresas"), {QStringLiteral("businesses"), QStringLiteral("Empresas")}},
        {QStringLiteral("Fiadores"),
         {QStringLiteral("client-guarantors"), QStringLiteral("Fiadores")}},
        {QStringLiteral("Outro"), {}},
        {QStringLiteral("estornos"), {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(submoduleSelection(c.label), c.selection) << c.label.toStdString();
    }
    // A category the side bar does not list still opens the individuals.
    EXPECT_EQ(clientCategoryRoute(QStringLiteral("Parceiros")), QStringLiteral("clients"));
}
