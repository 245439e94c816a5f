// The navigation (side bar, search destinations, page titles and the role-scope chips) follows
// the routes' registrations: a route registered with an entry needs nothing else to show.

#include "features/administration/domain/role_scope_groups.h"
#include "shell/presentation/side_bar.h"
#include "host/navigation.h"
#include "host/route_registry.h"
#include "shell_model/domain/route_access.h"
#include "shell_model/domain/workspace_sections.h"
#include "support/qt_printers.h"
#include "support/widget_waits.h"

#include <gtest/gtest.h>

#include <QTest>

namespace {

RouteAccessTest navigationAccessOf(WorkspaceRole role) {
    return [access = RouteAccess(role)](const QString& key) { return access.allows(key); };
}

// The routes of a side bar's shown rows.
QStringList shownRoutes(const QList<SideBarEntry>& entries, const QList<SideBarRow>& rows) {
    QStringList routes;
    for (const SideBarRow& row : rows) {
        if (row.kind == SideBarRowKind::entry && !entries.at(row.entry).route.isEmpty()) {
            routes << entries.at(row.entry).route;
        }
    }
    return routes;
}

// A small registry of its own: a start page, a client list and a screen added by a feature.
RouteRegistry exampleRegistry() {
    RouteRegistry registry;
    registry.add({.key = "dashboard",
                  .title = "Início",
                  .destination = true,
                  .icon = 62022,
                  .menu = MenuEntry{.group = MenuGroup::start, .label = "Início"},
                  .roles = {"manager", "operator"}});
    registry.add({.key = "clients",
                  .title = "Clientes",
                  .destination = true,
                  .icon = 59158,
                  .menu = MenuEntry{.group = MenuGroup::clients, .label = "Indivíduos"},
                  .grant = {GrantGroup::clients},
                  .roles = {"manager", "operator"}});
    // The new screen: one registration, and a second route that lights its entry.
    registry.add({.key = "insurance-policies",
                  .title = "Apólices",
                  .destination = true,
                  .icon = 59575,
                  .menu = MenuEntry{.group = MenuGroup::clients,
                                    .label = "Seguros",
                                    .icon = {0xF205, 0xF205},
                                    .order = 1},
                  .grant = {GrantGroup::clients, 1},
                  .roles = {"manager"}});
    registry.add({.key = "insurance-claims",
                  .title = "Sinistros",
                  .lights = "insurance-policies",
                  .roles = {"manager"}});
    return registry;
}

} // namespace

// For every role, the side bar shows exactly the registered entries the role may open, and the
// search lists the registered destinations the role may open, in the search's order.
TEST(Navigation, EveryRegisteredEntryShowsForTheRolesThatMayOpenIt) {
    const RouteRegistry& registry = routeRegistry();
    QStringList destinations;
    for (const RouteSpec& spec : registry.routes()) {
        if (spec.destination) {
            destinations << spec.key;
        }
    }
    ASSERT_EQ(destinations.size(), 41);
    // Every registered destination is listed once, in the search's own order.
    QStringList listed;
    for (const WorkspaceSection& section : allWorkspaceSections()) {
        listed << section.path;
    }
    QStringList sortedListed = listed;
    QStringList sortedRegistered = destinations;
    sortedListed.sort();
    sortedRegistered.sort();
    EXPECT_EQ(sortedListed, sortedRegistered);
    EXPECT_EQ(listed.mid(0, 4), (QStringList{"users", "audit", "dashboard", "simulator"}));
    EXPECT_EQ(listed.last(), QStringLiteral("pending"));

    for (const WorkspaceRole role : {WorkspaceRole::manager, WorkspaceRole::analyst,
                                     WorkspaceRole::guarantor, WorkspaceRole::operator_}) {
        SCOPED_TRACE(workspaceRoleName(role).toStdString());
        const RouteAccessTest allows = navigationAccessOf(role);
        const QStringList shown = shownRoutes(sideBarEntries(), visibleSideBarRows(allows));
        QStringList expectedShown;
        for (const RouteSpec& spec : menuRoutes(registry)) {
            if (allows(spec.key)) {
                expectedShown << spec.key;
            }
        }
        EXPECT_EQ(shown, expectedShown);
        QStringList searched;
        for (const WorkspaceSection& section : workspaceSections(allows)) {
            searched << section.path;
        }
        QStringList expectedSearched;
        for (const QString& key : listed) {
            if (allows(key)) {
                expectedSearched << key;
            }
        }
        EXPECT_EQ(searched, expectedSearched);
        // A destination the role may open is titled as registered.
        for (const RouteSpec& spec : registry.routes()) {
            if (spec.destination && allows(spec.key)) {
                EXPECT_EQ(pageTitle(spec.key, allows), spec.title) << spec.key.toStdString();
            }
        }
    }
}

TEST(Navigation, ARouteRegisteredWithAnEntryShowsInTheSideBar) {
    const RouteRegistry registry = exampleRegistry();
    QStringList opened;
    SideBar bar(registry, [](const QString& key) { return key != QLatin1String("nothing"); },
                [&](const QString& route) { opened << route; });
    ASSERT_TRUE(showExposed(&bar, QSize(264, 700)));
    QStringList rows;
    for (const SideBarRow& row : bar.shownRows()) {
        const SideBarEntry& entry = bar.entries().at(row.entry);
        rows << entry.label + QLatin1Char('>') + entry.route;
    }
    EXPECT_EQ(rows, (QStringList{"Início>dashboard", "Clientes>", "Indivíduos>clients",
                                 "Seguros>insurance-policies"}));

    SideBarEntryButton* group = bar.button(SideBarEntryKind::group, QStringLiteral("Clientes"));
    SideBarEntryButton* policies = bar.button(SideBarEntryKind::sub, QStringLiteral("Seguros"));
    ASSERT_TRUE(group && policies);
    QTest::mouseClick(group, Qt::LeftButton);
    QTest::mouseClick(policies, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList{QStringLiteral("insurance-policies")});
    EXPECT_EQ(policies->icon(), (IconGlyph{0xF205, IconFont::Filled}));

    // Its own route and the route that names it light the entry, and nothing else does.
    for (const char* route : {"insurance-policies", "insurance-claims"}) {
        bar.setRoute(QString::fromUtf8(route));
        EXPECT_TRUE(policies->isSelected()) << route;
        EXPECT_FALSE(bar.button(SideBarEntryKind::item, QStringLiteral("Início"))->isSelected());
    }
    bar.setRoute(QStringLiteral("nobody-knows"));
    for (SideBarEntryButton* button : bar.entryButtons()) {
        EXPECT_FALSE(button->isSelected()) << button->text().toStdString();
    }

    // A role that may not open it does not see it, and the group keeps its other entry.
    bar.setAccess(navigationAccessOf(WorkspaceRole::operator_));
    EXPECT_FALSE(policies->isVisibleTo(&bar));
    EXPECT_TRUE(bar.button(SideBarEntryKind::sub, QStringLiteral("Indivíduos"))->isVisibleTo(&bar));

    // The search, the labels the institution colours icons by, and the role-scope card take it
    // from the same registration.
    QStringList destinations;
    for (const WorkspaceSection& section : workspaceSectionsOf(registry)) {
        destinations << section.path;
    }
    EXPECT_EQ(destinations, (QStringList{"dashboard", "clients", "insurance-policies"}));
    EXPECT_EQ(menuLabels(registry), (QStringList{"Início", "Clientes", "Indivíduos", "Seguros"}));
    const QList<RoleScopeGroup> groups = roleScopeGroupsOf(registry);
    ASSERT_EQ(groups.size(), 3); // the dashboard's two, and the clients
    EXPECT_EQ(groups.last(),
              (RoleScopeGroup{QStringLiteral("Clientes"),
                              {{"clients", "Indivíduos"}, {"insurance-policies", "Seguros"}}}));
}

TEST(Navigation, EntriesDrawTheGlyphsTheirRoutesRegistered) {
    std::unique_ptr<SideBar> bar =
        std::make_unique<SideBar>(navigationAccessOf(WorkspaceRole::manager), SideBar::OpenCallback());
    const auto iconOf = [&](SideBarEntryKind kind, const char* label) {
        SideBarEntryButton* button = bar->button(kind, QString::fromUtf8(label));
        return button ? button->icon() : IconGlyph{};
    };
    // The brand's default draws the filled glyphs.
    EXPECT_EQ(iconOf(SideBarEntryKind::group, "Clientes"), (IconGlyph{0xF5B3, IconFont::Filled}));
    EXPECT_EQ(iconOf(SideBarEntryKind::sub, "Clientes"), (IconGlyph{0xF5B3, IconFont::Filled}));
    EXPECT_EQ(iconOf(SideBarEntryKind::group, "Relatórios").codePoint, 0xF017Cu);
    EXPECT_EQ(iconOf(SideBarEntryKind::item, "Início"), (IconGlyph{0xF488, IconFont::Filled}));
    // Only the expenses arrow points somewhere that right-to-left text must mirror.
    EXPECT_TRUE(iconOf(SideBarEntryKind::sub, "Despesas").matchTextDirection);
    EXPECT_FALSE(iconOf(SideBarEntryKind::sub, "Receitas").matchTextDirection);
    // Every entry of the program has a glyph of its own.
    for (SideBarEntryButton* button : bar->entryButtons()) {
        if (button->entry().kind != SideBarEntryKind::heading) {
            EXPECT_NE(button->entry().icon.regular, 0u) << button->text().toStdString();
        }
    }
    const QStringList labels = menuLabels();
    ASSERT_EQ(labels.size(), 50); // "Clientes" names a group and a report kind
    EXPECT_EQ(labels.front(), QStringLiteral("Início"));
    EXPECT_EQ(labels.back(), QStringLiteral("Definições gerais"));
}

// The role-scope card offers the registered grantable routes in its groups and order.
TEST(RoleScopeGroups, TheRouteGroupsComeFromTheRegistrations) {
    QList<RoleScopeGroup> groups = roleScopeGroups();
    ASSERT_EQ(groups.size(), 9);
    groups.remove(0, 2); // the dashboard's blocks
    const QList<RoleScopeGroup> expected{
        {"Geral", {{"simulator", "Simulador"}}},
        {"Carteira e cobranças",
         {{"credit-portfolio", "Carteira de crédito"},
          {"collections", "Cobranças"},
          {"finance-overdue", "Vencidos"},
          {"finance-upcoming", "A vencer"}}},
        {"Etapas do crédito",
         {{"financing", "Financiamento"},
          {"financial-analysis", "Análise financeira"},
          {"credit-approval", "Aprovar crédito"},
          {"credit-status", "Estado do crédito"},
          {"credit-restructuring", "Reestruturação do crédito"}}},
        {"Clientes",
         {{"clients", "Indivíduos"},
          {"businesses", "Empresas"},
          {"client-guarantors", "Fiadores"},
          {"co-signers", "Co-assinantes"}}},
        {"Relatórios",
         {{"report-exports", "Exportações"},
          {"report-records", "Registos"},
          {"report-letters", "Cartas"},
          {"report-bm", "Carta para BM"},
          {"report-credits", "Créditos"},
          {"report-clients", "Clientes"},
          {"report-misc", "Diversos"}}},
        {"Risco e controlo",
         {{"risk-scores", "Central de risco"},
          {"field-visits", "Visitas de campo"},
          {"aml-alerts", "Compliance AML"},
          {"audit", "Auditoria"}}},
        {"Parametrização", {{"products", "Produtos de crédito"}}},
    };
    ASSERT_EQ(groups.size(), expected.size());
    for (qsizetype i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups.at(i).title, expected.at(i).title);
        EXPECT_EQ(groups.at(i).chips, expected.at(i).chips) << expected.at(i).title.toStdString();
    }
}
