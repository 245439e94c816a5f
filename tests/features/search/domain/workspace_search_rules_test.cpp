/*
 * Checks the pure rules behind the workspace search. They cover normalising text, matching section
 * titles on the device and picking which scopes can be searched. They also turn a back-end result
 * into a title, subtitle and target, and decide what Enter opens. Sections come from
 * workspaceSections with an access predicate, so the same list can be built for a user allowed
 * every route or only some.
 */
#include "features/search/domain/workspace_search_rules.h"

#include <gtest/gtest.h>

namespace {

// Allows every route, so the list holds every section.
QList<WorkspaceSection> everySection() {
    return workspaceSections([](const QString&) { return true; });
}

QStringList titles(const QList<WorkspaceSection>& sections) {
    QStringList out;
    for (const WorkspaceSection& section : sections) {
        out.append(section.title);
    }
    return out;
}

} // namespace

TEST(WorkspaceSearchRules, NormalisesAccentsCaseAndBlanks) {
    // Normalising trims both ends, lowercases and strips these accents, while the inner spaces
    // stay as given.
    EXPECT_EQ(normalizeSearchText(QStringLiteral("  ÁÀÂÃÄ éèêë íìîï óòôõö úùûü Ç  ")),
              QStringLiteral("aaaaa eeee iiii ooooo uuuu c"));
    EXPECT_EQ(normalizeSearchText(QStringLiteral("Reestruturação")),
              QStringLiteral("reestruturacao"));
}

TEST(WorkspaceSearchRules, AreasMatchAccentBlindInListOrder) {
    const QList<WorkspaceSection> sections = everySection();
    const QStringList credit = titles(matchingAreas(sections, QStringLiteral("credito")));
    EXPECT_TRUE(credit.contains(QStringLiteral("Aprovar crédito")));
    for (const WorkspaceSection& section : sections) {
        // Every accessible title holding "crédito" (any case), and no other, in list order.
        EXPECT_EQ(credit.contains(section.title),
                  section.title.toLower().contains(QStringLiteral("crédito")))
            << section.title.toStdString();
    }
    // The query is trimmed and case-folded before matching. An empty query keeps every section and
    // an unmatched one keeps none.
    EXPECT_EQ(titles(matchingAreas(sections, QStringLiteral("  CLIENTES  "))).first(),
              QStringLiteral("Clientes"));
    EXPECT_EQ(matchingAreas(sections, QString()).size(), sections.size());
    EXPECT_TRUE(matchingAreas(sections, QStringLiteral("zzz")).isEmpty());

    // Only the clients, requests and contracts sections are searched on the back end, in that
    // order. Without access to those three routes, none remain.
    EXPECT_EQ(titles(searchableSections(sections)),
              (QStringList{"Clientes", "Pedidos", "Contratos"}));
    const QList<WorkspaceSection> noSearchable = workspaceSections([](const QString& route) {
        return route != QLatin1String("clients") && route != QLatin1String("requests") &&
               route != QLatin1String("contracts");
    });
    EXPECT_TRUE(searchableSections(noSearchable).isEmpty());
}

TEST(WorkspaceSearchRules, ResultRowsAndTheirTargets) {
    // The title is taken from "title", then "name", and otherwise from "client_name" or the id.
    // The subtitle is "subtitle", or else "Referência: " followed by the id, and the "reference"
    // key is not used. The target takes the row's path or else the current scope, and its id or
    // else the trimmed query. A numeric id such as 7 becomes the text "7".
    const struct {
        Json result;
        const char* title;
        const char* subtitle;
        WorkspaceSearchResult target;
    } cases[] = {
        {Json{{"id", "c-1"}, {"title", "T"}, {"name", "N"}, {"subtitle", "S"}, {"path", "loans"}},
         "T",
         "S",
         {"loans", "c-1"}},
        {Json{{"id", 7}, {"name", "Ana"}, {"client_name", "X"}},
         "Ana",
         "Referência: 7",
         {"clients", "7"}},
        {Json{{"client_name", "Rui"}, {"reference", "R"}},
         "Rui",
         "Referência: ",
         {"clients", "ana maria"}},
        {Json{{"id", "only"}}, "only", "Referência: only", {"clients", "only"}},
        {Json::object(), "", "Referência: ", {"clients", "ana maria"}},
        // An empty text counts as present; null does not.
        {Json{{"id", "x"}, {"title", ""}, {"name", "N"}}, "", "Referência: x", {"clients", "x"}},
        {Json{{"id", "x"}, {"title", nullptr}, {"name", "N"}},
         "N",
         "Referência: x",
         {"clients", "x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(searchResultTitle(c.result), QString::fromUtf8(c.title)) << c.result.dump();
        EXPECT_EQ(searchResultSubtitle(c.result), QString::fromUtf8(c.subtitle)) << c.result.dump();
        EXPECT_EQ(
            searchResultTarget(c.result, QStringLiteral("clients"), QStringLiteral("  ana maria ")),
            c.target)
            << c.result.dump();
    }
}

TEST(WorkspaceSearchRules, EnterOpensTheFirstAreaOrTheScopeWithTheText) {
    const QList<WorkspaceSection> sections = everySection();
    // In the areas scope, Enter opens the first matching area with no text. In a searched scope it
    // opens that scope with the trimmed text. No match, or only blanks, gives no result.
    EXPECT_EQ(searchSubmission(sections, kAreasScope, QStringLiteral("credito")),
              (WorkspaceSearchResult{matchingAreas(sections, "credito").first().path, ""}));
    EXPECT_EQ(searchSubmission(sections, kAreasScope, QStringLiteral("zzz")), std::nullopt);
    EXPECT_EQ(searchSubmission(sections, QStringLiteral("clients"), QStringLiteral(" Ana ")),
              (WorkspaceSearchResult{"clients", "Ana"}));
    EXPECT_EQ(searchSubmission(sections, QStringLiteral("clients"), QStringLiteral("   ")),
              std::nullopt);
}
