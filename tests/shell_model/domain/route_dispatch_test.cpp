/*
 * Tests the pure functions that turn a route key into what the shell shows. They cover the screen
 * kind and its argument, whether two routes share a screen, when the shell's own loading text
 * appears, the paging labels and button states, the section list, page titles and loading
 * messages. Access is given as a RouteAccessTest callable, so these tests pass simple lambdas in
 * place of a real RouteAccess.
 */
#include "shell_model/domain/route_dispatch.h"
#include "shell_model/domain/workspace_sections.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// Allows every key, so any title fallback seen in a test comes from the route itself and not from
// access.
const RouteAccessTest everything = [](const QString&) { return true; };

} // namespace

TEST(RouteDispatch, EachKeyOpensItsScreenWithItsArgument) {
    // An empty argument means the screen takes none; finance- and admin- keys pass a suffix or the
    // whole key, and report- keys a title, with unknown report- keys falling back to the credits
    // report and unknown finance- keys to records.
    const struct {
        const char* route;
        const char* kind;
        const char* argument;
    } cases[] = {
        {"risk-scores", "riskCentre", ""},
        {"audit", "auditLog", ""},
        {"credit-portfolio", "portfolio", ""},
        {"loans", "portfolio", ""},
        {"contracts", "portfolio", ""},
        {"portfolio", "portfolio", ""},
        {"collections", "collections", ""},
        {"products", "creditProducts", ""},
        {"finance-earnings", "earnings", ""},
        {"finance-overdue", "finance", "finance-overdue"},
        {"finance-assets", "finance", "finance-assets"},
        {"report-bm", "report", "Carta para BM"},
        {"report-unknown", "report", "Créditos"},
        {"admin-users", "administration", "users"},
        {"admin-backup", "administration", "backup"},
        {"credit-approval", "creditStages", "credit-approval"},
        {"financing", "creditStages", "financing"},
        {"general-settings", "institutionSettings", "general-settings"},
        {"organization-settings", "institutionSettings", "organization-settings"},
        {"businesses", "clients", "businesses"},
        {"client-guarantors", "clients", "client-guarantors"},
        {"dashboard", "dashboard", ""},
        {"simulator", "simulator", ""},
        {"reports", "reportsPage", ""},
        {"pending", "pendingPage", ""},
        {"accounting-periods", "accountingPeriods", ""},
        {"requests", "records", "requests"},
        {"journal", "records", "journal"},
        {"finance-unknown", "records", "finance-unknown"},
    };
    for (const auto& c : cases) {
        const RouteScreen screen = routeScreen(QString::fromUtf8(c.route));
        EXPECT_EQ(screen.kind, QString::fromUtf8(c.kind)) << c.route;
        EXPECT_EQ(screen.argument, QString::fromUtf8(c.argument)) << c.route;
    }
}

TEST(RouteDispatch, OnlyAChangeOfScreenKindBuildsANewScreen) {
    // same is true when both routes build the same screen kind, so moving between them reuses the
    // screen instead of building a new one.
    const struct {
        const char* from;
        const char* to;
        bool same;
    } cases[] = {
        {"finance-overdue", "finance-upcoming", true},
        {"report-bm", "report-credits", true},
        {"admin-users", "admin-aml", true},
        {"financing", "credit-restructuring", true},
        {"loans", "credit-portfolio", true},
        {"clients", "co-signers", true},
        {"requests", "payments", true},
        {"finance-earnings", "finance-overdue", false}, // earnings has a screen of its own
        {"dashboard", "clients", false},
        {"loans", "payments", false},
        {"settings", "audit", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sameScreen(QString::fromUtf8(c.from), QString::fromUtf8(c.to)), c.same)
            << c.from << " -> " << c.to;
    }
}

TEST(RouteDispatch, TheShellsLoadingTextShowsOnlyForScreensThatLoadWithoutTheirOwn) {
    // A screen of its own data that shows no loading of its own: the shell's text while it loads.
    EXPECT_TRUE(routeShowsLoadingState("audit", true));
    EXPECT_FALSE(routeShowsLoadingState("audit", false));
    // The stage screen shows its own loading at once.
    EXPECT_FALSE(routeShowsLoadingState("credit-approval", true));
    // The screens that load with the shell show their own loading and failure.
    for (const char* key : {"clients", "payments", "dashboard", "reports", "pending",
                            "risk-scores", "accounting-periods"}) {
        EXPECT_FALSE(routeShowsLoadingState(QString::fromLatin1(key), true)) << key;
    }
}

TEST(RouteDispatch, PagingControls) {
    // The label is offset divided by 50 plus one, so offset 100 gives page 3.
    EXPECT_EQ(recordsPageLabel(0), "Página 1");
    EXPECT_EQ(recordsPageLabel(100), "Página 3");
    // Back needs a nonzero offset and the flag false; forward needs a full 50-row page and the
    // flag false, so 49 rows disables it.
    EXPECT_FALSE(previousPageEnabled(0, false));
    EXPECT_TRUE(previousPageEnabled(50, false));
    EXPECT_FALSE(previousPageEnabled(50, true));
    EXPECT_FALSE(nextPageEnabled(49, false));
    EXPECT_TRUE(nextPageEnabled(50, false));
    EXPECT_FALSE(nextPageEnabled(50, true));
    // Risk paging shows when away from the first page or when a full page came back: offset 0 with
    // 12 rows hides it, offset 50 with 3 rows shows it.
    EXPECT_TRUE(riskPagingVisible(0, 50));
    EXPECT_FALSE(riskPagingVisible(0, 12));
    EXPECT_TRUE(riskPagingVisible(50, 3));
}

TEST(WorkspaceSections, FortyOneSectionsWithUniqueRoutesInSearchOrder) {
    const QList<WorkspaceSection>& sections = allWorkspaceSections();
    // The list is fixed in search order, and its 41 paths are all distinct; exactly requests and
    // contracts use the second font, in that order.
    ASSERT_EQ(sections.size(), 41);
    EXPECT_EQ(sections.first().path, "users");
    EXPECT_EQ(sections.at(2).title, "Início");
    EXPECT_EQ(sections.last().path, "pending");
    EXPECT_EQ(sections.last().icon, 60558);
    QSet<QString> paths;
    QStringList secondFont;
    for (const WorkspaceSection& section : sections) {
        paths.insert(section.path);
        if (section.secondFont) {
            secondFont.append(section.path);
        }
    }
    EXPECT_EQ(paths.size(), 41);
    EXPECT_EQ(secondFont, (QStringList{"requests", "contracts"}));
    EXPECT_EQ(routeTitleMap().size(), 26);

    const QList<WorkspaceSection> visible =
        workspaceSections([](const QString& path) { return path != QLatin1String("audit"); });
    EXPECT_EQ(visible.size(), 40);
    EXPECT_EQ(visible.at(1).path, "dashboard");
}

TEST(WorkspaceSections, PageTitles) {
    // A route the access test refuses, such as contracts here, falls back to the Início title;
    // portfolio gets it even when everything is allowed.
    const RouteAccessTest noContracts = [](const QString& key) {
        return key != QLatin1String("contracts");
    };
    EXPECT_EQ(pageTitle("contracts", everything), "Contratos");
    EXPECT_EQ(pageTitle("contracts", noContracts), "Início");
    EXPECT_EQ(pageTitle("credit-portfolio", everything), "Carteira de crédito");
    EXPECT_EQ(pageTitle("portfolio", everything), "Início");
    EXPECT_EQ(pageTitle("finance-overdue", everything), "Créditos vencidos");
    EXPECT_EQ(pageTitle("report-credits", everything), "Relatório de créditos");
    EXPECT_EQ(pageTitle("general-settings", everything), "Definições gerais");
    EXPECT_EQ(pageTitle("pending", everything), "Pendências");
}

TEST(WorkspaceSections, LoadingTexts) {
    const struct {
        const char* route;
        const char* text;
    } cases[] = {
        {"clients", "A carregar clientes…"},
        {"client-guarantors", "A carregar fiadores…"},
        {"collections", "A carregar pagamentos…"},
        {"finance-balances", "A carregar contas financeiras…"},
        {"audit", "A carregar eventos de auditoria…"},
        {"admin-users", "A carregar utilizadores…"},
        {"users", "A carregar utilizadores…"},
        {"roles", "A carregar perfis e permissões…"},
        {"admin-aml", "A carregar dados…"},
        {"Clients", "A carregar dados…"},
    };
    // Keys match exactly: Clients with a capital letter and the unlisted admin-aml both get the
    // generic text, while users and admin-users share one message.
    for (const auto& c : cases) {
        EXPECT_EQ(loadingMessageForRoute(QString::fromUtf8(c.route)), QString::fromUtf8(c.text))
            << c.route;
    }
}
